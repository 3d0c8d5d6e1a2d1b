/*
 * Converts cell values to text and texts to numbers; real numbers go through charconv, so the
 * locale has no say. The text function switches on the variant's index, so its cases must follow
 * the type list's order.
 */
#include "bom/TORVEBOMBomValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {
std::string RealText(double value, char decimalPoint) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0.0) return "0";
  char buffer[64];
  // Plain notation for magnitudes people write so, the shortest exact form otherwise.
  const double magnitude = std::fabs(value);
  // 1500000.0 gives "1500000", 1e15 gives "1e+15". The bounds also keep the fixed form inside the
  // buffer: 1e300 would need 301 digits.
  std::chars_format format =
      magnitude >= 1e-6 && magnitude < 1e15 ? std::chars_format::fixed : std::chars_format::general;
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value, format);
  std::string text(buffer, result.ptr);
  if (decimalPoint != '.')
    for (char& c : text)
      if (c == '.') c = decimalPoint;
  return text;
}
}  // namespace

std::string TORVEBOMBomValueText(const TORVEBOMBomValue& value, char decimalPoint) {
  switch (value.index()) {
    case 1:
      return std::get<bool>(value) ? "yes" : "no";
    case 2:
      return std::to_string(std::get<std::int64_t>(value));
    case 3:
      return RealText(std::get<double>(value), decimalPoint);
    case 4:
      return std::get<std::string>(value);
    default:
      return {};
  }
}

TORVEBOMBomValue TORVEBOMBomNumber(double value) {
  // Below 9.0e15 a double holds whole numbers exactly and the cast cannot overflow: 3.0 becomes
  // the integer 3, 2.5 stays real.
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e15)
    return static_cast<std::int64_t>(value);
  return value;
}

bool TORVEBOMBomParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+' && last - first > 1 && first[1] != '-') ++first;  // from_chars takes no plus sign
  double value = 0.0;
  std::from_chars_result result = std::from_chars(first, last, value);
  // The pointer check rejects "12kg", where parsing stops early; from_chars accepts "inf" and
  // "nan", hence the finite check.
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) return false;
  out = value;
  return true;
}

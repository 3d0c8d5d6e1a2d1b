#include "reader/internal/TORVEBOMNumberScanner.h"

#include <cfenv>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Scans one double from the start of the text as "%lf" does (leading blanks, the
// numeric locale in force); false when the text holds no number. strtod reads decimal
// numbers exactly as "%lf" does; hexadecimal forms and the words inf and nan, where
// the two part ways on broken text ("0x", "infinit"), go to sscanf itself.
bool ScanDoubleWithLibrary(const TORVString& text, double& value) {
  TORVStringAsciiCharUtil ascii(text, false, '_');
  const char* start = ascii.c_str();
  char* end = nullptr;
  double scanned = std::strtod(start, &end);
  for (const char* at = start; at <= end && *at != '\0'; ++at) {
    if (std::isalpha(static_cast<unsigned char>(*at)) && *at != 'e' && *at != 'E')
      return std::sscanf(start, "%lf", &value) == 1;
  }
  if (end == start) return false;
  value = scanned;
  return true;
}

bool IsBlank(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

enum class PlainScan { Number, NoNumber, Other };

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kWholePowersOfTen[] = {1ull,
                                               10ull,
                                               100ull,
                                               1000ull,
                                               10000ull,
                                               100000ull,
                                               1000000ull,
                                               10000000ull,
                                               100000000ull,
                                               1000000000ull,
                                               10000000000ull,
                                               100000000000ull,
                                               1000000000000ull,
                                               10000000000000ull,
                                               100000000000000ull,
                                               1000000000000000ull,
                                               10000000000000000ull,
                                               100000000000000000ull,
                                               1000000000000000000ull,
                                               10000000000000000000ull};
constexpr std::uint64_t kLargestExact = std::uint64_t{1} << 53;
constexpr std::size_t kMostDigits = 19;  // a whole number of 19 digits fits 64 bits

// Reads the digits from `i` on into `whole` (which wraps when there are more than 19;
// the caller tells by their number) and answers where they end.
std::size_t ReadDigits(const char16_t* units, std::size_t i, std::size_t end, std::uint64_t& whole) {
  for (; i < end; ++i) {
    const auto digit = static_cast<unsigned>(units[i]) - u'0';
    if (digit > 9) break;
    whole = whole * 10 + digit;
  }
  return i;
}

// The form the writer produces and nearly every file holds ("   -12.500000000000000"):
// blanks, a minus, digits with at most one point, and nothing after it that could
// extend a number; also a text of blanks only (the line ends between V and T elements),
// which holds no number. Read straight from the units, without a copy of the text and
// without the C library, to the same value: where the digits without their trailing
// zeros make a whole number up to 2^53 and at most 22 decimals follow the point, one
// division of two exact doubles rounds correctly, as the library does; other plain
// numbers go through from_chars, which rounds correctly too. Anything else (exponents,
// hexadecimal, inf, nan, a plus, more characters than the buffer holds) answers Other
// and is left to the C library.
PlainScan ScanPlainDecimal(const TORVString& text, double& value) {
  constexpr std::size_t kLongest = 64;  // well inside the range of a double either way
  const char16_t* units = text.data();
  const std::size_t count = static_cast<std::size_t>(text.length());
  std::size_t i = 0;
  while (i < count && IsBlank(units[i])) ++i;
  if (i == count) return PlainScan::NoNumber;
  const std::size_t start = i;
  const bool negative = units[i] == u'-';
  if (negative) ++i;
  std::uint64_t whole = 0;
  const std::size_t wholeStart = i;
  i = ReadDigits(units, i, count, whole);
  std::size_t digits = i - wholeStart;
  std::size_t decimals = 0;
  if (i < count && units[i] == u'.') {
    const std::size_t point = i;
    i = ReadDigits(units, point + 1, count, whole);
    decimals = i - point - 1;
    digits += decimals;
  }
  if (digits == 0 || i - start >= kLongest) return PlainScan::Other;
  if (i < count) {
    const char16_t next = units[i];
    const bool extends = next == u'e' || next == u'E' || next == u'x' || next == u'X' || next == u'p' || next == u'P';
    if (extends) return PlainScan::Other;
  }
  if (digits <= kMostDigits) {
    if (whole > kLargestExact) {
      // Trailing zeros of the decimals change nothing; dropping them keeps more numbers
      // exact ("-598.000000000000000").
      std::size_t zeros = 0;
      while (zeros < decimals && units[i - 1 - zeros] == u'0') ++zeros;
      whole /= kWholePowersOfTen[zeros];
      decimals -= zeros;
    }
    if (whole <= kLargestExact && decimals <= 22) {
      const double magnitude = static_cast<double>(whole) / kPowersOfTen[decimals];
      value = negative ? -magnitude : magnitude;
      return PlainScan::Number;
    }
  }
  char plain[kLongest];
  const std::size_t size = i - start;
  for (std::size_t k = 0; k < size; ++k) plain[k] = static_cast<char>(units[start + k]);
  double scanned = 0.0;
  const std::from_chars_result done = std::from_chars(plain, plain + size, scanned);
  if (done.ec != std::errc() || done.ptr != plain + size) return PlainScan::Other;
  value = scanned;
  return PlainScan::Number;
}

}  // namespace

bool TORVEBOMNumberScanner::PlainDecimalsReadAlike() {
  const std::lconv* conventions = std::localeconv();
  return FLT_EVAL_METHOD == 0 && conventions != nullptr && conventions->decimal_point != nullptr &&
         std::strcmp(conventions->decimal_point, ".") == 0 && std::fegetround() == FE_TONEAREST;
}

bool TORVEBOMNumberScanner::Scan(const TORVString& text, double& value) const {
  if (m_plainDecimals) {
    const PlainScan plain = ScanPlainDecimal(text, value);
    if (plain != PlainScan::Other) return plain == PlainScan::Number;
  }
  return ScanDoubleWithLibrary(text, value);
}

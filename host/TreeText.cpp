#include "host/TreeText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "plugins/assembly/TORVEBOMAssemblyNode.h"

namespace ebomhost {
namespace {

// One colour component as a byte, rounded the way the E-BOM writer rounds it.
int ColourByte(double component) {
  if (!(component > 0.0)) return 0;
  int byte = static_cast<int>(static_cast<double>(static_cast<float>(component * 255.0)) + 0.5);
  return byte > 255 ? 255 : byte;
}

int AlphaByte(double alpha) {
  if (!(alpha >= 0.0 && alpha <= 1.0)) return 255;
  return ColourByte(alpha);
}

struct Abbreviation {
  const char* text;
  TORVUnit unit;
};

constexpr Abbreviation kAbbreviations[] = {
    {"in", TORV_UNIT_INCH},      {"ft", TORV_UNIT_FOOT},       {"um", TORV_UNIT_MICROMETER},
    {"mm", TORV_UNIT_MILLIMETER}, {"cm", TORV_UNIT_CENTIMETER}, {"dm", TORV_UNIT_DECIMETER},
    {"m", TORV_UNIT_METER},       {"km", TORV_UNIT_KILOMETER},  {"yd", TORV_UNIT_YARD},
    {"mi", TORV_UNIT_MILE},
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

std::string Utf8(const TORVString& text) { return text.toUTF8(); }

void AppendUtf8(std::string& out, const TORVString& text) {
  const char16_t* units = text.data();
  const int length = text.length();
  int ascii = 0;
  while (ascii < length && units[ascii] < 0x80) ++ascii;
  if (ascii == length) {
    for (int i = 0; i < length; ++i) out += static_cast<char>(units[i]);
    return;
  }
  const std::size_t start = out.size();
  const std::size_t size = text.getConvertToUTF8Size();
  out.resize(start + size);
  text.convertToUTF8(&out[start], size);
  out.resize(start + size - 1);  // the terminating zero
}

TORVString FromUtf8(const std::string& text) { return TORVString(text.data(), text.size(), "UTF-8"); }

std::string Number(double value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

void AppendNumber(std::string& out, double value) {
  if (value == 0.0) {
    out += '0';
    return;
  }
  // The same text as printf's "%.10g" and "%.10e", without its locale and format parsing.
  char text[48];
  const std::chars_format format = std::fabs(value) < 1e15 ? std::chars_format::general : std::chars_format::scientific;
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, format, 10);
  out.append(text, static_cast<std::size_t>(written.ptr - text));
}

std::string ColourHex(const TORVEBOMAssemblyNode& node) {
  if (!node.hasColor) return std::string();
  char text[32];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", ColourByte(node.rgba[0]), ColourByte(node.rgba[1]),
                ColourByte(node.rgba[2]));
  return text;
}

std::string TransparencyHex(const TORVEBOMAssemblyNode& node) {
  // A colour read without a transparency keeps 0 as its fourth value.
  if (!node.hasColor || node.rgba[3] == 0.0) return std::string();
  char text[16];
  std::snprintf(text, sizeof text, "#%02X", 255 - AlphaByte(node.rgba[3]));
  return text;
}

std::string UnitName(TORVUnit unit) {
  TORVString name;
  if (TORVUnitValue::GetUnitAsString(unit, name).IsSuccess()) return Utf8(name);
  return "unit " + std::to_string(static_cast<int>(unit));
}

bool ParseUnit(const std::string& text, TORVUnit& unit) {
  for (const Abbreviation& abbreviation : kAbbreviations) {
    if (Lower(text) == abbreviation.text) {
      unit = abbreviation.unit;
      return true;
    }
  }
  return TORVUnitValue::GetUnitFromString(unit, FromUtf8(text)).IsSuccess();
}

double UnitFactor(TORVUnit from, TORVUnit to) {
  double fromMillimetres = TORVUnitValue::GetMillimetersPerUnit(from);
  double toMillimetres = TORVUnitValue::GetMillimetersPerUnit(to);
  if (fromMillimetres <= 0.0 || toMillimetres <= 0.0) return 1.0;
  return fromMillimetres / toMillimetres;
}

}  // namespace ebomhost

#include "host/TreeText.h"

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

}  // namespace

std::string Utf8(const TORVString& text) { return text.toUTF8(); }

TORVString FromUtf8(const std::string& text) { return TORVString(text.data(), text.size(), "UTF-8"); }

std::string Number(double value) {
  if (value == 0.0) return "0";
  char text[48];
  std::snprintf(text, sizeof text, std::fabs(value) < 1e15 ? "%.10g" : "%.10e", value);
  return text;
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

}  // namespace ebomhost

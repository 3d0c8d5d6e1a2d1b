/*
 * Parses a node's colour and transparency texts into its rgba values, numbers from 0 to 1. A
 * non-empty transparency is accepted only once a colour is set, and a text is validated in full
 * before the node is changed.
 */
#include "Colour.h"

#include <cctype>
#include <cstdlib>

#include "plugins/assembly/TORVEBOMAssemblyNode.h"

namespace torvebompy {
namespace {

bool ParseHex(const std::string& text, std::size_t digits, unsigned long& value) {
  if (text.size() != digits + 1 || text[0] != '#') return false;
  // strtoul would stop quietly at a bad digit, so "#12G456" must be turned away here.
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  value = std::strtoul(text.c_str() + 1, nullptr, 16);
  return true;
}
}  // namespace

bool SetColour(TORVEBOMAssemblyNode& node, const std::string& text) {
  if (text.empty()) {
    node.hasColor = false;
    node.rgba = {};
    return true;
  }
  unsigned long rgb = 0;
  if (!ParseHex(text, 6, rgb)) return false;
  // A new colour keeps the alpha already set; clearing the colour first loses it.
  const double alpha = node.hasColor ? node.rgba[3] : 0.0;
  node.rgba = {static_cast<double>((rgb >> 16) & 0xFF) / 255.0, static_cast<double>((rgb >> 8) & 0xFF) / 255.0,
               static_cast<double>(rgb & 0xFF) / 255.0, alpha};
  node.hasColor = true;
  return true;
}

bool SetTransparency(TORVEBOMAssemblyNode& node, const std::string& text) {
  if (!node.hasColor) return text.empty();
  if (text.empty()) {
    node.rgba[3] = 0.0;
    return true;
  }
  unsigned long transparency = 0;
  if (!ParseHex(text, 2, transparency)) return false;
  // "#40" is 64, so alpha becomes 1 - 64/255, about 0.749.
  node.rgba[3] = 1.0 - static_cast<double>(transparency) / 255.0;
  return true;
}

}  // namespace torvebompy

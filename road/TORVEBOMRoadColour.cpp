#include "road/TORVEBOMRoadColour.h"

#include <array>
#include <cstdio>

#include "plugins/assembly/TORVEBOMAssemblyNode.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {

// The colour packed as the E-BOM writer packs it, so that what is shown is the bytes a
// conversion writes.
unsigned long WriterColour(const TORVEBOMAssemblyNode& node) {
  std::array<double, 4> rgba = node.rgba;
  return TORVXMLWriteUtil().GetARGBColorHex(rgba.data());
}
}  // namespace

std::string TORVEBOMRoadColour::Hex(const TORVEBOMAssemblyNode& node) {
  if (!node.hasColor) return std::string();
  char text[16];
  std::snprintf(text, sizeof text, "#%06lX", WriterColour(node) & 0xFFFFFFul);
  return text;
}

std::string TORVEBOMRoadColour::TransparencyHex(const TORVEBOMAssemblyNode& node) {
  // A colour read without a transparency keeps 0 as its fourth value.
  if (!node.hasColor || node.rgba[3] == 0.0) return std::string();
  char text[16];
  std::snprintf(text, sizeof text, "#%02lX", 255ul - ((WriterColour(node) >> 24) & 0xFFul));
  return text;
}

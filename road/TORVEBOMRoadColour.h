#pragma once
#include <string>

#include "road/TORVEBOMRoadExport.h"

struct TORVEBOMAssemblyNode;

// A node's colour and transparency as the E-BOM writer writes them.
class TORVEBOMROAD_EXPORT TORVEBOMRoadColour {
 public:
  TORVEBOMRoadColour() = delete;

  // The colour as the E-BOM writer writes it, "#RRGGBB"; empty without a colour.
  static std::string Hex(const TORVEBOMAssemblyNode& node);
  // The transparency as the writer writes it, "#TT"; empty when the node has none.
  static std::string TransparencyHex(const TORVEBOMAssemblyNode& node);
};

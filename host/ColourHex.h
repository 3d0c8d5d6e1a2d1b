#pragma once
#include <string>

struct TORVEBOMAssemblyNode;

namespace ebomhost {

// The colour as the E-BOM writer writes it, "#RRGGBB"; empty without a colour.
std::string ColourHex(const TORVEBOMAssemblyNode& node);
// The transparency as the writer writes it, "#TT"; empty when the node has none.
std::string TransparencyHex(const TORVEBOMAssemblyNode& node);

}  // namespace ebomhost

#pragma once
#include <string>

struct TORVEBOMAssemblyNode;

namespace torvebompy {

// "#RRGGBB" as the E-BOM writer writes the node's colour; empty without one.
std::string ColourText(const TORVEBOMAssemblyNode& node);
// "#TT" as the writer writes the transparency; empty when the node has none.
std::string TransparencyText(const TORVEBOMAssemblyNode& node);
// Sets the colour from "#RRGGBB" (empty: no colour); false, node untouched, for
// another text.
bool SetColour(TORVEBOMAssemblyNode& node, const std::string& text);
// Sets the transparency from "#TT" (empty: none) on a node with a colour; false,
// node untouched, for another text or a node without a colour.
bool SetTransparency(TORVEBOMAssemblyNode& node, const std::string& text);

}  // namespace torvebompy

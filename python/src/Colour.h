#pragma once
#include <string>

struct TORVEBOMAssemblyNode;

namespace torvebompy {

// Sets the colour from "#RRGGBB" (empty: no colour); false, node untouched, for
// another text.
bool SetColour(TORVEBOMAssemblyNode& node, const std::string& text);
// Sets the transparency from "#TT" (empty: none) on a node with a colour; false,
// node untouched, for another text or a node without a colour.
bool SetTransparency(TORVEBOMAssemblyNode& node, const std::string& text);

}  // namespace torvebompy

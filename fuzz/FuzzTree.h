#pragma once
// An assembly tree made from fuzz bytes, for the engines that work on trees (the
// quantity engine, the diff, the findings, the page's data): each few bytes add an
// instance under an earlier one, with a name from a small hostile set (separators,
// backslashes, brackets, formula starts, line separators, repeats, none), a document
// (some missing, some absent), flags and a numeric or textual parameter.
#include <cstddef>
#include <cstdint>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace fuzzsupport {

// Reads bytes from `data` until they run out or the tree has `maxNodes` nodes; answers
// the bytes taken.
std::size_t BuildTree(const std::uint8_t* data, std::size_t size, TORVEBOMAssemblyTree& tree, int maxNodes = 4096);

}  // namespace fuzzsupport

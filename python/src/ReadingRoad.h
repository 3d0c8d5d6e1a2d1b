#pragma once
#include <string>

#include "AssemblyData.h"

namespace torvebompy {

// The whole reading road for one file: a reading document, its options, DoLoadHeader,
// DoLoad, the import plug-in into a neutral tree, the unit change. The model is freed
// before it returns; only the tree stays. Touches nothing of Python, so it runs with
// the interpreter lock released. `unit` none: the file's own. Throws TORVEBOMRoadError.
AssemblyRef ReadAssembly(const std::string& path, bool keepMissing, TORVUnit unit);

}  // namespace torvebompy

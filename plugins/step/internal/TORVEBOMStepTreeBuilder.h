#pragma once
#include <string>

#include "plugins/step/internal/TORVEBOMStepModel.h"

class TORVEBOMAssemblyTree;
struct TORVEBOMStepReadReport;

namespace stepmodel {

// Turns the kept entities of a parsed file into a neutral tree; false with the report's
// error (and line) set when the structure cannot be built. `name` is the file's name,
// which names a root made for several. The model's entities and values are let go once
// the roots are made (its texts stay).
bool BuildTree(Model& model, const std::string& name, TORVEBOMAssemblyTree& tree, TORVEBOMStepReadReport& report);

}  // namespace stepmodel

#pragma once
#include <string>

class TORVEBOMAssemblyTree;
class TORVEBOMDocument;

namespace ebomhost {

// Fills `tree` from a loaded reading document through its import representation,
// letting the model's instances go as they are copied (the caller keeps only the
// tree). Throws HostFailure with a sentence that names `path`. Shared by the host and
// the Python module.
void ImportTree(TORVEBOMDocument& document, const std::string& path, TORVEBOMAssemblyTree& tree);

}  // namespace ebomhost

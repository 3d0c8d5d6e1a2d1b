#pragma once
#include <string>

class TORVEBOMAssemblyTree;
class TORVEBOMDocument;

namespace torvroad {

// Fills `tree` from a loaded reading document through its import representation,
// letting the model's instances go as they are copied (the caller keeps only the
// tree). Throws TORVEBOMRoadError with a sentence that names `path`.
void ImportTree(TORVEBOMDocument& document, const std::string& path, TORVEBOMAssemblyTree& tree);

}  // namespace torvroad

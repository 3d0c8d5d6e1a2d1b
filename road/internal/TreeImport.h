#pragma once
#include <string>

class TORVEBOMAssemblyTree;
class TORVEBOMDocument;

namespace torvroad {

// What an import left out: `dropped` instances (subtrees included) of the file's
// `instances`, removed by a reading that drops missing components.
struct ImportCounts {
  long long instances = 0;
  long long dropped = 0;
};

// Fills `tree` from a loaded reading document through its import representation,
// letting the model's instances go as they are copied (the caller keeps only the
// tree), and marks the instances whose component is missing. Throws
// TORVEBOMRoadError with a sentence that names `path`.
ImportCounts ImportTree(TORVEBOMDocument& document, const std::string& path, TORVEBOMAssemblyTree& tree);

}  // namespace torvroad

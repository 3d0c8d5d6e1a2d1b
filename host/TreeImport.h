#pragma once
#include <string>

class TORVEBOMAssemblyTree;
class TORVEBOMDocument;

namespace ebomhost {

// What an import left out: `dropped` instances (subtrees included) of the file's
// `instances`, removed by a reading that drops missing components.
struct ImportCounts {
  long long instances = 0;
  long long dropped = 0;
};

// Fills `tree` from a loaded reading document through its import representation,
// letting the model's instances go as they are copied (the caller keeps only the
// tree), and marks the instances whose component is missing. Throws HostFailure with a
// sentence that names `path`. Shared by the host and the Python module.
ImportCounts ImportTree(TORVEBOMDocument& document, const std::string& path, TORVEBOMAssemblyTree& tree);

// The one line a reading that dropped instances says on stderr; empty when it dropped
// none.
std::string DroppedLine(const ImportCounts& counts);

}  // namespace ebomhost

#include "WritingRoad.h"

#include "road/TORVEBOMRoad.h"

namespace torvebompy {

void WriteAssembly(const AssemblyData& data, const std::string& path) {
  TORVEBOMRoadOptions options;
  options.keepMissing = data.keepMissing;
  TORVEBOMRoad::WriteFile(data.tree, path, options);
}

}  // namespace torvebompy

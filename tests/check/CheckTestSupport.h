#pragma once
// Shared by the findings tests: a file read as `ebom check` reads it, and the
// findings in a form that compares in one line.
#include <string>
#include <utility>
#include <vector>

#include "check/TORVEBOMCheck.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "road/TORVEBOMRoad.h"

namespace checktest {

inline TORVEBOMAssemblyTree Read(const std::string& path, bool keepMissing = true) {
  TORVEBOMRoadOptions options;
  options.keepMissing = keepMissing;
  TORVEBOMAssemblyTree tree;
  TORVEBOMRoad::ReadFile(path, options, tree);
  return tree;
}

inline TORVEBOMCheckReport Check(const TORVEBOMAssemblyTree& tree, const std::string& path,
                                 std::vector<std::string> searchFolders = {}) {
  TORVEBOMCheckSettings settings;
  settings.eBomFile = path;
  settings.searchFolders = std::move(searchFolders);
  return TORVEBOMCheck::Run(tree, settings);
}

// "code path" per finding, the path left out for findings about no instance.
inline std::vector<std::string> CodesAndPaths(const TORVEBOMCheckReport& report) {
  std::vector<std::string> found;
  for (const TORVEBOMFinding& finding : report.findings)
    found.push_back(finding.path.empty() ? finding.code : finding.code + " " + finding.path);
  return found;
}

}  // namespace checktest

// The findings on generated trees: every check runs without a fault, and a finding's
// path (unless shortened) names its instance.
#include <cstdint>

#include "FuzzSupport.h"
#include "FuzzTree.h"
#include "check/TORVEBOMCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TORVEBOMAssemblyTree tree;
  fuzzsupport::BuildTree(data, size, tree);
  TORVEBOMCheckSettings settings;
  settings.eBomFile = fuzzsupport::ScratchFile("findings.xml");
  settings.keptMissing = (size & 1) != 0;
  const TORVEBOMCheckReport report = TORVEBOMCheck::Run(tree, settings);
  for (const TORVEBOMFinding& finding : report.findings) {
    if (finding.node < 0 || finding.path.empty() || finding.path.rfind(".../", 0) == 0) continue;
    if (tree.FindNode(TORVString(finding.path.data(), finding.path.size(), "UTF-8")) != finding.node)
      fuzzsupport::Finding("a finding's path names another instance", finding.path);
  }
  return 0;
}

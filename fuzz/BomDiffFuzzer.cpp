// The diff on two generated trees: structure and quantities compare without a fault,
// a tree compared with itself has no change, and every change can be described.
#include <cstdint>

#include "FuzzSupport.h"
#include "FuzzTree.h"
#include "bom/TORVEBOMBomDiff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t half = size / 2;
  TORVEBOMAssemblyTree a;
  TORVEBOMAssemblyTree b;
  fuzzsupport::BuildTree(data, half, a, 2048);
  fuzzsupport::BuildTree(data + half, size - half, b, 2048);
  TORVEBOMBomDiffOptions options;
  options.tolerance = (size % 3) == 0 ? 0.0 : 1e-9;
  options.rules.includeSuppressed = (size & 1) != 0;
  for (const TORVEBOMBomChange& change : TORVEBOMBomDiff::CompareStructure(a, b, options))
    (void)TORVEBOMBomDiff::Describe(change);
  for (const TORVEBOMBomChange& change : TORVEBOMBomDiff::CompareQuantities(a, b, options))
    (void)TORVEBOMBomDiff::Describe(change);
  const std::vector<TORVEBOMBomChange> same = TORVEBOMBomDiff::CompareStructure(a, a, options);
  if (!same.empty()) fuzzsupport::Finding("a tree differs from itself", TORVEBOMBomDiff::Describe(same.front()));
  if (!TORVEBOMBomDiff::CompareQuantities(b, b, options).empty())
    fuzzsupport::Finding("quantities differ from themselves", "");
  return 0;
}

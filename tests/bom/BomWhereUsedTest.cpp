#include <gtest/gtest.h>

#include "bom/TORVEBOMBomWhereUsed.h"
#include "tests/bom/BomSample.h"

namespace bomtest {
namespace {

TEST(BomWhereUsed, EveryPathOfAPartUsedAtTwoDepthsWithTheTotal) {
  Press p = MakePress();
  // A piston straight under the press too, beside those in the cylinders.
  p.Node(p.root, "Piston.9", p.tree.GetNode(p.tree.FindNode(T("Press/Ram.1/Cylinder.1/Piston.1")))->document);
  auto results = TORVEBOMBomWhereUsed::Find(p.tree, {"Piston", "seal.prt", "ID-Frame", "Sensor", "Nothing"}, {});
  ASSERT_EQ(results.size(), 5u);
  std::vector<std::string> paths;
  for (const TORVEBOMBomUse& use : results[0].uses) paths.push_back(use.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"Press/Ram.1/Cylinder.1/Piston.1", "Press/Ram.1/Cylinder.2/Piston.1",
                                             "Press/Ram.2/Cylinder.1/Piston.1", "Press/Piston.9"}));
  EXPECT_EQ(results[0].total, 4);
  EXPECT_EQ(results[1].total, 6);  // by the file name at the end of the path
  EXPECT_EQ(results[2].total, 1);  // by identifier
  EXPECT_EQ(results[3].documents.size(), 1u);  // a document, suppressed: no use
  EXPECT_TRUE(results[3].uses.empty());
  EXPECT_TRUE(results[4].documents.empty());
}

}  // namespace
}  // namespace bomtest

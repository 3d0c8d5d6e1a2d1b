#include "tests/host/HostTestSupport.h"
#include "bom/TORVEBOMBomTable.h"
#include "host/output/BomXlsxWriter.h"
#include "host/HostFailure.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {

using namespace hosttest;

// The writer lives in a module the host loads for the call: a workbook comes out, and
// a failure inside the module comes back as the host's one sentence.
TEST(BomXlsxWriter, WritesThroughTheModuleAndBringsItsFailuresBack) {
  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyNode root;
  root.name = TORVString(u"Press");
  tree.AddNode(-1, root);
  TORVEBOMBomTable table;
  std::string error;
  ASSERT_TRUE(table.Build(tree, {}, error)) << error;
  ScratchFolder scratch;
  const std::string file = scratch / "press.xlsx";
  ebomhost::WriteXlsx(table, "view indented", {"unresolved, listed apart: none"}, file);
  EXPECT_EQ(ReadBytes(file).substr(0, 2), "PK");
  const std::string nowhere = scratch / "absent/press.xlsx";
  try {
    ebomhost::WriteXlsx(table, "view indented", {}, nowhere);
    FAIL() << "a workbook in a folder that does not exist was reported as written";
  } catch (const ebomhost::HostFailure& failure) {
    EXPECT_EQ(std::string(failure.what()).rfind("cannot write " + nowhere, 0), 0u) << failure.what();
  }
}

}  // namespace

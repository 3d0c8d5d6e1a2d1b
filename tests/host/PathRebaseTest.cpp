// Files that travel: convert rebases relative FilePaths to the output's folder, so a
// converted copy in another folder still resolves its components.
#include "tests/host/HostTestSupport.h"
#include "host/PathRebase.h"

namespace {

using namespace hosttest;
using ebomhost::PathRebase;

// The relative path is resolved against the folder of the file it was read from, then expressed
// from the folder of the file to be written. Both arguments name files, not folders.
TEST(PathRebase, ExpressesEachPathRelativeToTheNewFolder) {
  struct Case {
    const char* path;
    const char* from;
    const char* to;
    bool ok;
    const char* expected;
  };
  // Third row, traced: from /v/x the path means /v/lib/a.prt; the new folder /v/x/deep/er is three
  // levels below /v, which gives ../../../lib/a.prt. Absolute and empty paths come back as they
  // are, while a backslash or a drive letter is refused.
  const Case cases[] = {
      {"parts/a.prt", "/v/x/a.xml", "/v/y/b.xml", true, "../x/parts/a.prt"},
      {"parts/a.prt", "/v/x/a.xml", "/v/x/b.xml", true, "parts/a.prt"},
      {"../lib/a.prt", "/v/x/a.xml", "/v/x/deep/er/b.xml", true, "../../../lib/a.prt"},
      {"./parts//a.prt", "/v/x/a.xml", "/v/b.xml", true, "x/parts/a.prt"},
      {"/abs/a.prt", "/v/x/a.xml", "/w/b.xml", true, "/abs/a.prt"},
      {"", "/v/x/a.xml", "/w/b.xml", true, ""},
      {"parts\\a.prt", "/v/x/a.xml", "/w/b.xml", false, ""},
      {"C:/parts/a.prt", "/v/x/a.xml", "/w/b.xml", false, ""},
  };
  for (const Case& c : cases) {
    // The marker text shows that a refused path leaves the output argument as it was, so a caller
    // can go on using its old value.
    std::string rebased = "untouched";
    EXPECT_EQ(PathRebase::Rebase(c.path, c.from, c.to, rebased), c.ok) << c.path;
    EXPECT_EQ(rebased, c.ok ? c.expected : "untouched") << c.path;
  }
}

TEST(EbomConvert, IntoASiblingFolderKeepsEveryComponentResolved) {
  ScratchFolder scratch;
  const std::string machine = scratch.Copy(TORVEBOM_EXAMPLES "/machine", "machine") + "/machine.xml";
  std::filesystem::create_directory(scratch / "out");
  // The example has two instances without their files, so check need not end with 0. Its code
  // before the conversion is the measure for the code after it.
  Outcome before = Ebom({"check", machine});
  ASSERT_EQ(Ebom({"convert", "--keep-missing", machine, scratch / "out/machine.xml"}).code, 0);
  Outcome after = Ebom({"check", scratch / "out/machine.xml"});
  EXPECT_EQ(after.code, before.code);
  // The first line is indexed next, so an empty report has to stop the test here.
  ASSERT_FALSE(Lines(after.out).empty());
  EXPECT_EQ(Lines(after.out)[0], scratch / "out/machine.xml" + ": 12 instances (2 kept as missing), 12 linked to a document; 12 "
                                  "documents, 11 references, 11 of 11 representations bound to a shape document");
  EXPECT_NE(ReadBytes(scratch / "out/machine.xml").find("FilePath=\"../machine/parts/motor_075kw.prt\""),
            std::string::npos);

  // As they stand, the paths point into the empty sibling folder: the parts are lost.
  ASSERT_EQ(Ebom({"convert", "--keep-missing", "--keep-paths", machine, scratch / "out/kept.xml"}).code, 0);
  Outcome kept = Ebom({"check", scratch / "out/kept.xml"});
  // Compared as a prefix up to the count: parts/ is now looked for below out/, where there is
  // nothing, so all 12 instances count as missing instead of 2.
  EXPECT_EQ(Lines(kept.out)[0].find(scratch / "out/kept.xml: 12 instances (12 kept as missing)"), 0u) << kept.out;
}

TEST(EbomConvert, WarnsForAPathThatCannotBeRebased) {
  ScratchFolder scratch;
  std::string bytes = ReadBytes(TORVEBOM_EXAMPLES "/bracket/bracket.xml");
  const std::string from = "FilePath=\"parts/plate.prt\"";
  ASSERT_NE(bytes.find(from), std::string::npos);
  // Changes the copy in memory, not the example. The C++ escape stands for a single backslash in
  // the file, a separator that the rebasing does not accept.
  bytes.replace(bytes.find(from), from.size(), "FilePath=\"parts\\plate.prt\"");
  const std::string input = scratch.Write("bracket.xml", bytes);
  std::filesystem::create_directory(scratch / "out");
  Outcome run = Ebom({"convert", input, scratch / "out/bracket.xml"});
  // A path that cannot be rebased is a warning and not a failure: the file is still written and
  // the exit code stays 0.
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "ebom: warning: the path \"parts\\plate.prt\" of document \"Plate\" cannot be expressed relative to " +
                         scratch / "out/bracket.xml" + "; it is written as it stands\n");
  EXPECT_NE(ReadBytes(scratch / "out/bracket.xml").find("FilePath=\"parts\\plate.prt\""), std::string::npos);
}

}  // namespace

/*
 * Checks the file handling on both ends of a run: which paths are accepted as input, when two
 * paths mean one file, and how an output is replaced. Each test works in its own scratch folder
 * with real files and links, so the answers come from the file system. Refusals arrive as a thrown
 * TORVEBOMRoadError, which FailureOf turns into text so that the whole message can be compared.
 */
#include "tests/host/HostTestSupport.h"
#include "road/TORVEBOMRoadFailure.h"
#include "road/TORVEBOMRoadInputFile.h"
#include "road/TORVEBOMRoadOutputFile.h"

namespace {

using namespace hosttest;

// Gives "" when the call throws nothing, so a missing refusal fails the comparison with the
// expected message. Other exception types pass through to the test.
std::string FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const TORVEBOMRoadError& failure) {
    return failure.what();
  }
  return "";
}

TEST(InputFile, AcceptsOnlyARegularReadableFile) {
  ScratchFolder scratch;
  std::ofstream(scratch / "a.xml") << "<E-BOM/>";
  // Check answers the size in bytes: "<E-BOM/>" has 8 characters. The unnamed stream closes at the
  // end of its statement, so the text is on disk by now.
  EXPECT_EQ(TORVEBOMRoadInputFile::Check(scratch / "a.xml"), 8);
  EXPECT_EQ(FailureOf([&] { TORVEBOMRoadInputFile::Check(scratch / "none.xml"); }),
            "cannot read " + scratch / "none.xml" + ": No such file or directory");
  EXPECT_EQ(FailureOf([&] { TORVEBOMRoadInputFile::Check(scratch.Path()); }),
            "cannot read " + scratch.Path() + ": it is a folder, not an E-BOM file");
  EXPECT_EQ(FailureOf([&] { TORVEBOMRoadInputFile::Check("/dev/null"); }),
            "cannot read /dev/null: it is not a regular file");
}

TEST(InputFile, SameFileSeesThroughLinks) {
  ScratchFolder scratch;
  std::ofstream(scratch / "a.xml") << "x";
  // Same content as a.xml, so comparing bytes would wrongly call them one file.
  std::ofstream(scratch / "b.xml") << "x";
  std::filesystem::create_symlink(scratch / "a.xml", scratch / "soft.xml");
  std::filesystem::create_hard_link(scratch / "a.xml", scratch / "hard.xml");
  EXPECT_TRUE(TORVEBOMRoadInputFile::IsSameFile(scratch / "a.xml", scratch / "soft.xml"));
  EXPECT_TRUE(TORVEBOMRoadInputFile::IsSameFile(scratch / "a.xml", scratch / "hard.xml"));
  EXPECT_TRUE(TORVEBOMRoadInputFile::IsSameFile(scratch / "a.xml", scratch.Path() + "/./a.xml"));
  EXPECT_FALSE(TORVEBOMRoadInputFile::IsSameFile(scratch / "a.xml", scratch / "b.xml"));
  // new.xml is never created; a path that does not exist answers false instead of throwing.
  EXPECT_FALSE(TORVEBOMRoadInputFile::IsSameFile(scratch / "a.xml", scratch / "new.xml"));
}

TEST(TORVEBOMRoadOutputFile, ReplacesTheOutputOnlyOnCommitAndKeepsItsMode) {
  ScratchFolder scratch;
  const std::string output = scratch / "out.xml";
  std::ofstream(output) << "old";
  std::filesystem::permissions(output, std::filesystem::perms(0640));
  std::string temporary;
  {
    TORVEBOMRoadOutputFile written(output);
    temporary = written.Path();
    EXPECT_EQ(temporary.rfind(scratch / ".out.xml.", 0), 0u) << temporary;
    std::ofstream(temporary) << "new";
  }
  // Leaving the scope without Commit removes the temporary and leaves the old output alone.
  EXPECT_FALSE(std::filesystem::exists(temporary));
  EXPECT_EQ(ReadBytes(output), "old");
  {
    TORVEBOMRoadOutputFile written(output);
    std::ofstream(written.Path()) << "new";
    written.Commit();
  }
  EXPECT_EQ(ReadBytes(output), "new");
  EXPECT_EQ(std::filesystem::status(output).permissions(), std::filesystem::perms(0640));
  // Only out.xml remains, so neither round left its temporary behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 1);
}

TEST(TORVEBOMRoadOutputFile, RefusesFoldersThatCannotTakeIt) {
  ScratchFolder scratch;
  std::ofstream(scratch / "file") << "x";
  EXPECT_EQ(FailureOf([&] { TORVEBOMRoadOutputFile(scratch / "missing/out.xml"); }),
            "cannot write " + scratch / "missing/out.xml" + ": the folder " + scratch / "missing" +
                " does not exist");
  // Here the parent exists but is a regular file, which gives a different message from a missing
  // folder.
  EXPECT_EQ(FailureOf([&] { TORVEBOMRoadOutputFile(scratch / "file/out.xml"); }),
            "cannot write " + scratch / "file/out.xml" + ": Not a directory");
  EXPECT_EQ(FailureOf([&] { TORVEBOMRoadOutputFile(scratch.Path()); }),
            "cannot write " + scratch.Path() + ": it is a folder");
}

}  // namespace

// The reading road's defaults as a user meets them, with files that arrive without
// their part files: nothing is lost by default, --drop-missing says what it dropped,
// and what an E-BOM file cannot carry or the reading does not take is named once.
#include <gtest/gtest.h>

#include "tests/host/HostTestSupport.h"

namespace hosttest {
namespace {

const std::string kPress = TORVEBOM_TEST_DATA "/bom/press.xml";
const std::string kPressChanged = TORVEBOM_TEST_DATA "/bom/press_changed.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Files that arrive without their part files, read as a new user would: nothing is
// lost by default, and --drop-missing says what it dropped.
TEST(ReadTree, KeptAndMarkedByDefaultInEveryCommand) {
  Outcome diff = Ebom({"diff", "--format", "lines", kPress, kPressChanged});
  EXPECT_EQ(diff.code, 1) << diff.err;
  EXPECT_EQ(Lines(diff.out).size(), 10u) << diff.out;
  EXPECT_EQ(diff.err, "");
  Outcome dropped = Ebom({"diff", "--drop-missing", kPress, kPressChanged});
  EXPECT_EQ(dropped.code, 0);
  EXPECT_EQ(dropped.err, kPress + ": 19 of 20 instances dropped: their documents are missing or their files were not "
                                  "found; without --drop-missing they are kept and marked\n" +
                             kPressChanged + ": 19 of 20 instances dropped: their documents are missing or their "
                                             "files were not found; without --drop-missing they are kept and marked\n")
      << dropped.err;

  Outcome flat = Ebom({"bom", "--view", "flat", "--format", "csv", "--bare", "--columns", "document,quantity,status", kPress});
  EXPECT_EQ(flat.code, 0);
  EXPECT_EQ(Count(flat.out, ",missing\r\n"), 6u) << flat.out;  // six documents, each marked missing

  ScratchFolder scratch;
  Outcome convert = Ebom({"convert", kMachine, scratch / "machine.xml"});
  EXPECT_EQ(convert.code, 0) << convert.err;
  EXPECT_EQ(Count(ReadBytes(scratch / "machine.xml"), "<Child "), 12u);
  Outcome convertDropping = Ebom({"convert", "--drop-missing", kMachine, scratch / "dropped.xml"});
  EXPECT_EQ(convertDropping.code, 0);
  EXPECT_EQ(Count(ReadBytes(scratch / "dropped.xml"), "<Child "), 10u);
  EXPECT_NE(convertDropping.err.find(": 2 of 12 instances dropped: "), std::string::npos) << convertDropping.err;

  // The batch road (several files, in worker processes) says it for each file.
  Outcome batch = Ebom({"show", "--drop-missing", kMachine, kPress});
  EXPECT_EQ(batch.code, 0) << batch.err;
  EXPECT_NE(batch.err.find(kMachine + ": 2 of 12 instances dropped: "), std::string::npos) << batch.err;
  EXPECT_NE(batch.err.find(kPress + ": 19 of 20 instances dropped: "), std::string::npos) << batch.err;
  EXPECT_EQ(Ebom({"show", kMachine, kPress}).err.find("dropped"), std::string::npos);

  Outcome used = Ebom({"where-used", kMachine, "Encoder"});
  EXPECT_EQ(used.code, 0);
  EXPECT_EQ(used.out, "Encoder: Encoder (parts/encoder_e50.prt), quantity 1 in 1 instance\n"
                      "  Drive Unit/Encoder.1  [missing]\n");
}

// PID, PName and GUID go through convert; what a Root cannot take is said once.
TEST(ReadTree, IdentityAttributesSurviveConvert) {
  ScratchFolder scratch;
  const std::string input = TORVEBOM_TEST_DATA "/reader/identity_attributes.xml";
  Outcome run = Ebom({"convert", input, scratch / "out.xml"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, scratch / "out.xml" + ": the Root element's PID and PName not carried: an E-BOM Root is written "
                                           "with a GUID only\n");
  const std::string bytes = ReadBytes(scratch / "out.xml");
  EXPECT_NE(bytes.find("<Root Name=\"Top\" Identifier=\"Top\" Unit=\"MILLIMETER\" GUID=\"6f1c-root\">"), std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("<Child Name=\"A.1\" Identifier=\"A.1\" PID=\"7\" PName=\"Alpha\" GUID=\"6f1c-a1\">"),
            std::string::npos);
  EXPECT_NE(bytes.find("<Reference Name=\"A\" Identifier=\"A\" PID=\"99\">"), std::string::npos);

  // The BOM shows them as columns when asked.
  Outcome bom = Ebom({"bom", "--view", "indented", "--format", "csv", "--bare", "--columns", "path,pid,pname,guid", input});
  EXPECT_EQ(bom.out, "Path,PID,PName,GUID\r\nTop,1,Top assembly,6f1c-root\r\nTop/A.1,7,Alpha,6f1c-a1\r\nTop/B.1,,,\r\n")
      << bom.err;

  // B.1 has no Position: an info finding of its own, not a singular placement.
  Outcome check = Ebom({"check", input});
  EXPECT_TRUE(check.Has("  info: Top/B.1: no placement given (no Position element) [T205]")) << check.out;
  EXPECT_EQ(check.out.find("T202"), std::string::npos);
}

// What the reading does not take is one info finding of check and one line of convert.
TEST(ReadTree, WhatTheReadingDoesNotTakeIsNamedOnce) {
  const std::string input = TORVEBOM_TEST_DATA "/reader/unread_names.xml";
  const std::string names = "Root@Color (1), Note (2), Child@Material (2), Reference@Kind (1)";
  Outcome check = Ebom({"check", input});
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_TRUE(check.Has("  info: elements and attributes the reading does not take: " + names + " [S305]")) << check.out;
  ScratchFolder scratch;
  Outcome convert = Ebom({"convert", input, scratch / "out.xml"});
  EXPECT_EQ(convert.code, 0);
  EXPECT_EQ(convert.err, scratch / "out.xml" + ": not carried, as the reading does not take them: " + names + "\n");
  EXPECT_EQ(Ebom({"convert", "-q", input, scratch / "quiet.xml"}).err, "");
}


}  // namespace
}  // namespace hosttest

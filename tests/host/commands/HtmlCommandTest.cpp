// ebom html as a person runs it: the page on stdout or in a file written whole, never
// over the input, and a bad input answered with one line.
#include <fstream>

#include "tests/host/HostTestSupport.h"

namespace {

using namespace hosttest;

const std::string kBracket = TORVEBOM_EXAMPLES "/bracket/bracket.xml";

TEST(HtmlCommand, ThePageGoesToStdoutOrWholeIntoAFile) {
  ScratchFolder scratch;
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);  // the page's date, so both runs agree
  const Outcome shown = Ebom({"html", kBracket});
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out.rfind("<!DOCTYPE html>", 0), 0u);
  const Outcome written = Ebom({"html", kBracket, "-o", scratch / "page.html"});
  ASSERT_EQ(written.code, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(ReadBytes(scratch / "page.html"), shown.out);
  ::unsetenv("SOURCE_DATE_EPOCH");
}

TEST(HtmlCommand, RefusesToWriteItsInputAndSaysWhyABadFileFails) {
  ScratchFolder scratch;
  scratch.Copy(TORVEBOM_EXAMPLES "/bracket", "bracket");
  const std::string input = scratch / "bracket/bracket.xml";
  const std::string before = ReadBytes(input);
  const Outcome same = Ebom({"html", input, "-o", input});
  EXPECT_EQ(same.code, 2);
  EXPECT_EQ(same.err, "ebom: refusing to write " + input + ": it is the input file; give another output file\n");
  EXPECT_EQ(ReadBytes(input), before);

  std::ofstream(scratch / "empty.xml");
  const Outcome empty = Ebom({"html", scratch / "empty.xml", "-o", scratch / "page.html"});
  EXPECT_EQ(empty.code, 2);
  EXPECT_EQ(empty.err, "ebom: " + scratch / "empty.xml" + ": not an E-BOM file: it is empty\n");
  EXPECT_FALSE(std::ifstream(scratch / "page.html").good());
}

}  // namespace

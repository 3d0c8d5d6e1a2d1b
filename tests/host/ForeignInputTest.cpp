// Files that are not E-BOM files, as a new user feeds them to ebom: one line on stderr
// that says what the file is not and where parsing stopped; the library's lines only
// when verbose.
#include "tests/host/HostTestSupport.h"

namespace {

using namespace hosttest;

// One row of the table: name serves as the file name in the scratch folder and as the trace label,
// so a failure names its row. The bytes are a std::string, which lets a row stand for an empty
// file.
struct NotEBom {
  const char* name;
  std::string bytes;
  const char* error;  // the one line after "ebom: <file>: "
};

TEST(EbomForeignInput, AFileThatIsNoEBomFileIsOneLine) {
  ScratchFolder scratch;
  // The positions follow from the bytes. In the Shift_JIS row the text before the encoding's value
  // is 6 + 14 + 10 = 30 characters long, so the error is placed at column 31, where the value
  // itself begins.
  const NotEBom cases[] = {
      {"drawing.xml", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"><rect/></svg>\n",
       "not an E-BOM file: well-formed XML without an E-BOM element"},
      {"page.xml",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html><body><p>Root&nbsp;Unit</p></body></html>\n",
       "not an E-BOM file: well-formed XML without an E-BOM element"},
      {"data.xml", "{\"Root\": {\"Unit\": \"INCH\"}}\n",
       "not an E-BOM file: not well-formed at line 1, column 1 (invalid token)"},
      {"shift_jis.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<E-BOM/>\n",
       "not an E-BOM file: not well-formed at line 1, column 31 (unknown encoding); save the file as UTF-8 or "
       "UTF-16"},
      {"empty.xml", "", "not an E-BOM file: it is empty"},
      {"text.xml", "Root part list\nUnit=\"INCH\"\n", "not an E-BOM file: not well-formed at line 1, column 1 (syntax error)"},
  };
  // Two commands read the same file and must end alike, with exit code 2 and the same sentence.
  // The whole of stderr is compared, so one more line from the library fails the test.
  for (const NotEBom& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = scratch.Write(c.name, c.bytes);
    Outcome run = Ebom({"show", file});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ebom: " + file + ": " + c.error + "\n");
    Outcome check = Ebom({"check", file});
    EXPECT_EQ(check.code, 2);
    EXPECT_EQ(check.err, "ebom: " + file + ": " + c.error + "\n");
  }
}

TEST(EbomForeignInput, VerboseAlsoShowsTheLibrarysLines) {
  ScratchFolder scratch;
  const std::string file = scratch.Write("data.xml", "{\"a\": 1}\n");
  Outcome run = Ebom({"json", "-v", file});
  EXPECT_EQ(run.code, 2);
  const std::vector<std::string> lines = Lines(run.err);
  // At least two lines are needed: one from the library and the closing sentence. The assertion
  // also guards lines.back() below against an empty list.
  ASSERT_GE(lines.size(), 2u) << run.err;
  EXPECT_NE(run.err.find("ebom: error: XML file " + file + " is not well-formed at line 1, column 1"),
            std::string::npos);
  // With -v the closing sentence keeps its wording and stays last, after what the library printed.
  EXPECT_EQ(lines.back(), "ebom: " + file + ": not an E-BOM file: not well-formed at line 1, column 1 (invalid token)");
}

}  // namespace

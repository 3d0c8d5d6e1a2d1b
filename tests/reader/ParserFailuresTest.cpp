// Results, messages and the model handed out for files that are not good E-BOM files.
#include <sys/stat.h>

#include "ReaderTestSupport.h"
#include "reader/TORVEBOMSAXHandler.h"

using namespace readertest;

namespace {

// A true modelExpected goes with the rows that open an E-BOM element before the error: the reader
// then fails but still hands out what it had built. Rows without that element must leave the model
// null.
struct BadFileCase {
  const char* label;
  // A std::string, since the NUL row needs its length given: 7 characters, the NUL and 8 more make
  // 16. Built from a plain literal, the content would end at the NUL.
  std::string content;
  bool modelExpected;
};

TEST(ReaderBadInput, EachFileGivesAFailureAMessageAndNoCrash) {
  const BadFileCase cases[] = {
      {"empty file", "", false},
      {"no E-BOM element", "<?xml version=\"1.0\"?>\n<Other><Document Name=\"x\"/></Other>\n", false},
      {"truncated inside a tag", "<E-BOM><Document Name=\"a\" Iden", true},
      {"not well-formed", "<E-BOM>\n<Document Name=\"a\">\n</Child>\n</E-BOM>\n", true},
      {"ill-formed UTF-8 in a name", "<E-BOM><Docu\xFF" "ment/></E-BOM>", true},
      {"NUL byte", std::string("<E-BOM>\0</E-BOM>", 16), true},
      {"text only", "just some text", false},
  };
  TempDir dir;
  for (const BadFileCase& c : cases) {
    // A new capture and outcome for each row keep the counts apart and delete the row's model
    // before the next file is parsed.
    MessageCapture capture;
    ParseOutcome outcome;
    ParseFile(dir.Write("bad.xml", c.content), outcome);
    EXPECT_TRUE(outcome.result.IsFailure()) << c.label;
    EXPECT_EQ(outcome.model != nullptr, c.modelExpected) << c.label;
    EXPECT_EQ(capture.Count(TORVMessageKind::Error, "XML Parsing of "), 1) << c.label;
  }
}

TEST(ReaderBadInput, NotWellFormedReportsLineAndColumnAndKeepsThePartialModel) {
  TempDir dir;
  std::string file = dir.Write("mismatch.xml", "<E-BOM>\n<Document Name=\"a\" Identifier=\"a\"/>\n  </Child>\n</E-BOM>\n");
  MessageCapture capture;
  ParseOutcome outcome;
  ParseFile(file, outcome);
  EXPECT_TRUE(outcome.result.IsFailure());
  ASSERT_NE(outcome.model, nullptr);
  // The line is exact, since the stray end tag stands on the third line. The column is left open,
  // so the test does not depend on where within the tag the parser places the error.
  EXPECT_EQ(capture.Count(TORVMessageKind::Assert, "Fatal error at line = 3, col = "), 1);
  std::string expected = "XML Parsing of " + file + " failed.\n";
  EXPECT_EQ(capture.Count(TORVMessageKind::Error, expected), 1);
}

TEST(ReaderBadInput, MissingFileAndDirectory) {
  TempDir dir;
  // A path that exists but is a directory must fail just as an absent file does: one error message
  // that names the path, and no model.
  for (const std::string& path : {dir.Path() + "/absent.xml", dir.Path()}) {
    MessageCapture capture;
    ParseOutcome outcome;
    ParseFile(path, outcome);
    EXPECT_TRUE(outcome.result.IsFailure()) << path;
    EXPECT_EQ(outcome.model, nullptr) << path;
    EXPECT_EQ(capture.Count(TORVMessageKind::Error, "XML Parsing of " + path + " failed."), 1) << path;
  }
}

TEST(ReaderBadInput, EntityExpansionBombFailsFast) {
  std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE E-BOM [\n<!ENTITY a \"aaaaaaaaaa\">\n";
  // Each entity repeats the one before it ten times. The entity a holds 10 characters, b 100, and
  // k, ten levels up, 10^11, while the file itself stays under a kilobyte.
  for (char level = 'b'; level <= 'k'; ++level) {
    std::string previous(1, static_cast<char>(level - 1));
    bomb += std::string("<!ENTITY ") + level + " \"";
    for (int i = 0; i < 10; ++i) bomb += "&" + previous + ";";
    bomb += "\">\n";
  }
  bomb += "]>\n<E-BOM><Document Name=\"&k;\"/></E-BOM>\n";
  TempDir dir;
  MessageCapture capture;
  ParseOutcome outcome;
  ParseFile(dir.Write("bomb.xml", bomb), outcome);
  // Only the failure is checked, with no time limit: a parser that expanded the name in full would
  // need about 100 GB of text first.
  EXPECT_TRUE(outcome.result.IsFailure());
}

TEST(ReaderBadInput, ExternalEntityIsNeverRead) {
  TempDir dir;
  // The marker file lies beside the XML file, where the relative system id would lead a parser
  // that follows external entities.
  dir.Write("secret.txt", "TOP-SECRET-MARKER");
  std::string file = dir.Write(
      "external.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE E-BOM [\n<!ENTITY secret SYSTEM \"secret.txt\">\n]>\n"
                      "<E-BOM><Document Name=\"Asm\" Identifier=\"asm\"><Structure><Root Name=\"R\">"
                      "<Child Name=\"&secret;\"><RefLink Id=\"&secret;\"/></Child></Root></Structure></Document>"
                      "</E-BOM>\n");
  MessageCapture capture;
  ParseOutcome outcome;
  ParseFile(file, outcome);
  TORVEBOMChildObjectHandle child = ChildAt(RootAssembly(outcome.model), 0);
  // The parse result is left unchecked on purpose of the rule under test: refusing the file and
  // dropping the entity both satisfy it. So a missing child is no failure, and the name and link
  // are examined only when there is one.
  if (child.IsValid()) {
    TORVString text;
    child->GetName(text);
    EXPECT_EQ(Utf8(text).find("TOP-SECRET"), std::string::npos);
    child->GetRefLinkId(text);
    EXPECT_EQ(Utf8(text).find("TOP-SECRET"), std::string::npos);
  }
  // An error message could quote the entity's content too, so the messages are searched as well as
  // the model.
  for (const auto& message : capture.messages) EXPECT_EQ(message.second.find("TOP-SECRET"), std::string::npos);
}

TEST(ReaderBadInput, HundredMegabyteAttributeValue) {
  TempDir dir;
  std::string name(100u * 1024u * 1024u, 'n');
  ParseOutcome outcome;
  ParseFile(dir.Write("huge.xml", Ebom("<Child Name=\"" + name + "\"/>")), outcome);
  EXPECT_TRUE(outcome.result.IsSuccess());
  TORVEBOMChildObjectHandle child = ChildAt(RootAssembly(outcome.model), 0);
  ASSERT_TRUE(child.IsValid());
  TORVString text;
  child->GetName(text);
  // The name is 104857600 ASCII letters, so its length in characters equals its size in bytes, and
  // a cut at any buffer limit would show here.
  EXPECT_EQ(static_cast<std::size_t>(text.length()), name.size());
}

TEST(ReaderDiagnostics, ReportFormats) {
  TORVEBOMSAXHandler handler(nullptr);
  MessageCapture capture;
  EXPECT_EQ(handler.Warning(TORVString(), TORVString(), 3, 7), TORV_S_OK);
  // The arguments are public id, system id, line and column. The expected text has "sys_" because
  // the non-ASCII last letter of the system id comes out as an underscore.
  EXPECT_EQ(handler.Error(TORVString(u"pub"), TORVString(u"sys\u00E9"), 1, 2), TORV_S_OK);
  // Even a fatal error answers TORV_S_OK here, and its text goes to the Assert channel rather than
  // to Error.
  EXPECT_EQ(handler.FatalError(TORVString(), TORVString(u"f.xml"), 10, 20), TORV_S_OK);
  ASSERT_EQ(capture.messages.size(), 3u);
  EXPECT_EQ(capture.messages[0].first, TORVMessageKind::Warning);
  EXPECT_EQ(capture.messages[0].second, "Warning at line = 3, col = 7, public Id = , system id = \n");
  EXPECT_EQ(capture.messages[1].first, TORVMessageKind::Error);
  EXPECT_EQ(capture.messages[1].second, "Recoverable error at line = 1, col = 2, public Id = pub, system id = sys_\n");
  EXPECT_EQ(capture.messages[2].first, TORVMessageKind::Assert);
  EXPECT_EQ(capture.messages[2].second, "Fatal error at line = 10, col = 20, public Id = , system id = f.xml\n");
}

TEST(ReaderDiagnostics, HandlerWithoutParser) {
  TORVEBOMSAXHandler handler(nullptr);
  TORVHashMap<TORVString> attributes(12, true);
  // Element events need the parser and answer TORV_E_NOTREADY without one, while character data is
  // accepted.
  EXPECT_EQ(handler.StartElement(TORVString(u"Child"), attributes), TORV_E_NOTREADY);
  EXPECT_EQ(handler.EndElement(TORVString(u"Child")), TORV_E_NOTREADY);
  EXPECT_EQ(handler.Characters(TORVString(u"1.0")), TORV_S_OK);
}

}  // namespace

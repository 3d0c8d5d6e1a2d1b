// The unit prescan, its quirks, and the header record.
#include "FrameTestSupport.h"
#include "platform/base/TORVDocumentInformation.h"

using namespace frametest;

namespace {

// Writes small files, opens them in a reading document and checks the unit found by the text scan
// and the header record built from it. The prescan tests ask GetUnit directly, while the header
// tests call DoLoadHeader first and then read what it stored. Each capture is created just before
// the calls under test, so the warning counts belong to those calls alone.
const char* const kWarning = "XML file does not contain unit information, assuming unit as MILLIMETER";

// One row of the prescan table. The flag warned tells a millimetre that was read from the file
// from one that was assumed.
struct PrescanCase {
  const char* label;
  std::string content;
  TORVUnit unit;
  bool warned;
};

TEST(DocumentPrescan, UnitOnTheRootLine) {
  // "Root" starts two bytes before the end of the first 2499-byte piece.
  std::string split = "<E-BOM>" + std::string(2489, ' ') + "<Root Name=\"a\" Unit=\"METER\">\n";
  // Here seven bytes of tag and 2600 blanks put "Root" at offset 2608, past the first piece of
  // 2499 bytes, so the second piece holds the word and its unit together. In the split text it
  // starts at offset 2497, and only "Ro" falls into the first piece.
  std::string later = "<E-BOM>" + std::string(2600, ' ') + "<Root Name=\"a\" Unit=\"METER\">\n";
  // Together the rows fix the rule that the first line with the letters Root decides: "Rootless"
  // and a closing tag both end the search. The unit must stand on that line in double quotes, but
  // may come before Root, which is why one row gives FOOT and not INCH.
  const PrescanCase cases[] = {
      {"one line", "<E-BOM>\n<Root Name=\"a\" Unit=\"INCH\">\n</Root>\n", TORV_UNIT_INCH, false},
      {"any letter case", "<Root Unit=\"millimeter\">", TORV_UNIT_MILLIMETER, false},
      {"unit on the second line", "<E-BOM>\n<Root Name=\"a\"\n Unit=\"INCH\">\n", TORV_UNIT_MILLIMETER, true},
      {"Root in an earlier line", "<Document Name=\"Rootless\"/>\n<Root Unit=\"INCH\">\n", TORV_UNIT_MILLIMETER, true},
      {"closing tag counts", "</Root>\n<Root Unit=\"INCH\">\n", TORV_UNIT_MILLIMETER, true},
      {"single quotes", "<Root Name='a' Unit='INCH'>\n", TORV_UNIT_MILLIMETER, true},
      {"no closing quote", "<Root Unit=\"INCH>\n", TORV_UNIT_MILLIMETER, true},
      {"unknown name", "<Root Unit=\"FURLONG\">\n", TORV_UNIT_MILLIMETER, true},
      {"no Root at all", "<E-BOM/>\n", TORV_UNIT_MILLIMETER, true},
      {"Unit= before Root on the line", "<X Unit=\"FOOT\"/><Root Unit=\"INCH\">\n", TORV_UNIT_FOOT, false},
      {"Root split between two pieces", split, TORV_UNIT_MILLIMETER, true},
      {"Root wholly in the second piece", later, TORV_UNIT_METER, false},
      {"empty file", "", TORV_UNIT_MILLIMETER, true},
  };
  TempDir dir;
  for (const PrescanCase& c : cases) {
    // A new document for each row, because the rows reuse one file name and nothing remembered
    // from an earlier row may count.
    DocumentHolder document(true);
    document.Open(dir.Write("prescan.xml", c.content));
    MessageCapture capture;
    EXPECT_EQ(document->GetUnit(), c.unit) << c.label;
    EXPECT_EQ(capture.Count(TORVMessageKind::WarningEvent, kWarning), c.warned ? 1 : 0) << c.label;
  }
}

TEST(DocumentPrescan, MissingFileOrNoFile) {
  TempDir dir;
  DocumentHolder missing(true);
  missing.Open(dir.Path() + "/absent.xml");
  DocumentHolder none(true);
  MessageCapture capture;
  EXPECT_EQ(missing->GetUnit(), TORV_UNIT_MILLIMETER);
  EXPECT_EQ(none->GetUnit(), TORV_UNIT_MILLIMETER);
  // One capture covers both documents, so the count of two means one warning from each.
  EXPECT_EQ(capture.Count(TORVMessageKind::WarningEvent, kWarning), 2);
}

TEST(DocumentHeader, LoadHeaderFillsTheRecord) {
  TempDir dir;
  DocumentHolder document(true);
  document.Open(dir.Write("bracket.XML", "<E-BOM>\n<Root Name=\"a\" Unit=\"CENTIMETER\">\n"));
  MessageCapture capture;
  EXPECT_EQ(document->DoLoadHeader(), TORV_S_OK);
  TORVUnit unit = TORV_UNIT_NONE;
  // The qualified name picks the base class function that fills its argument, not the GetUnit
  // without arguments used in the prescan tests.
  document->TORVDocument::GetUnit(unit);
  EXPECT_EQ(unit, TORV_UNIT_CENTIMETER);
  TORVDocumentInformation* record = nullptr;
  ASSERT_EQ(document->GetFileHeader(record), TORV_S_OK);
  ASSERT_NE(record, nullptr);
  TORVString value;
  record->GetValue(TORVDocumentInformation::FILE_NAME, value);
  // The record holds the name without its folder and with its letter case kept; the upper-case
  // extension is accepted.
  EXPECT_EQ(value.toUTF8(), "bracket.XML");
  record->GetValue(TORVDocumentInformation::DOCUMENT_TYPE, value);
  EXPECT_EQ(value.toUTF8(), "Assembly");
  record->GetValue(TORVDocumentInformation::UNITS, value);
  EXPECT_EQ(value.toUTF8(), "CENTIMETER");
  EXPECT_EQ(capture.Count(TORVMessageKind::WarningEvent, kWarning), 0);
}

TEST(DocumentHeader, FileWithoutUnitWarnsTwice) {
  TempDir dir;
  DocumentHolder document(true);
  document.Open(dir.Write("plain.xml", "<E-BOM><Document Name=\"x\"/></E-BOM>\n"));
  MessageCapture capture;
  EXPECT_EQ(document->DoLoadHeader(), TORV_S_OK);
  // GetUnit alone warns once for such a file, while DoLoadHeader warns twice. A change in how
  // often the file is scanned can show up here.
  EXPECT_EQ(capture.Count(TORVMessageKind::WarningEvent, kWarning), 2);
  TORVDocumentInformation* record = nullptr;
  document->GetFileHeader(record);
  ASSERT_NE(record, nullptr);
  TORVString value;
  record->GetValue(TORVDocumentInformation::DOCUMENT_TYPE, value);
  EXPECT_EQ(value.toUTF8(), "Assembly");
  record->GetValue(TORVDocumentInformation::UNITS, value);
  EXPECT_EQ(value.toUTF8(), "MILLIMETER");
}

TEST(DocumentHeader, OtherExtensionIsRefused) {
  TempDir dir;
  // Only the last extension counts, so bracket.xml.bak is refused, and so is .xml, which has
  // nothing before the dot.
  for (const char* name : {"bracket.txt", "bracket", "bracket.xml.bak", ".xml"}) {
    DocumentHolder document(true);
    document.Open(dir.Write(name, "<Root Unit=\"INCH\">\n"));
    MessageCapture capture;
    EXPECT_EQ(document->DoLoadHeader(), TORV_E_INVALIDARG) << name;
    TORVUnit unit = TORV_UNIT_NONE;
    document->TORVDocument::GetUnit(unit);
    // The file does hold a valid INCH, so NONE shows that a refused name leaves the unit unset.
    EXPECT_EQ(unit, TORV_UNIT_NONE) << name;
    TORVDocumentInformation* record = nullptr;
    document->GetFileHeader(record);
    EXPECT_EQ(record, nullptr) << name;
  }
}

}  // namespace

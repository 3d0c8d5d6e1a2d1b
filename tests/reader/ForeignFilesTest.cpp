// Files written by other programs: serialisers, pretty-printers, canonicalisers and
// hand edits read into the model the writer's form gives, and what the rules must drop
// is said, not hidden.
#include <functional>

#include "RoadTestSupport.h"

using namespace readertest;

namespace {

// Takes one sample file as text, rewrites it into forms other programs might produce, and checks
// that each form loads into the same model. Small text helpers derive a form from kWriterForm, a
// table in the first test pairs each form with a name, and one shared check compares the loaded
// tree and root document. The later tests cover what a load reports: a header unit corrected after
// the prescan, and a root assembly replaced by a second Root.
constexpr double k0x80 = 0.50196081399917603;

// One small model in the writer's form; every foreign form below must give its model.
const std::string kWriterForm =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<E-BOM Version=\"0.2\">\n"
    "<Document Name=\"Frame\" Identifier=\"frame.asm\" FilePath=\"frame.asm\" Type=\"Assembly\">\n"
    "<Exposition Version=\"0.2\">\n"
    "<Structure>\n"
    "<Root Name=\"Frame\" Identifier=\"Frame\" Unit=\"INCH\">\n"
    "<Child Name=\"Beam &amp; Plate.1\" Identifier=\"Beam.1\" Visibility=\"false\" Color=\"#FF8000\" Layer=\"3\">\n"
    "<Position>\n"
    "<V1>0</V1>\n<V2>-1</V2>\n<V3>0</V3>\n<V4>1</V4>\n<V5>0</V5>\n<V6>0</V6>\n<V7>0</V7>\n<V8>0</V8>\n<V9>1</V9>\n"
    "<T1>150.5</T1>\n<T2>-25</T2>\n<T3>7</T3>\n"
    "</Position>\n"
    "<UserDefinedAttribute Name=\"Shop\">\n<Param Name=\"Note\" Value=\"a &lt; b\" ValueType=\"1\"/>\n"
    "</UserDefinedAttribute>\n"
    "</Child>\n"
    "<Child Name=\"Bolt.1\" Identifier=\"Bolt.1\" ConfigName=\"M8\"></Child>\n"
    "</Root>\n"
    "</Structure>\n"
    "</Exposition>\n"
    "</Document>\n"
    "</E-BOM>\n";

// The twelve numbers passed to At are V1 to V9 followed by T1 to T3, in that order. Color #FF8000
// gives 1, 0x80/255 and 0. k0x80 is that middle quotient taken in float and widened to double, so
// it differs from the double 128/255 from the eighth decimal on. Any edit to kWriterForm needs the
// matching edit here.
void ExpectWriterFormModel(const Road& road) {
  ExpectTree(road.RootNode(), Plain("Frame").At(kIdentity).Children({"Beam & Plate.1", "Bolt.1"}),
             {Plain("Beam & Plate.1")
                  .Id("Beam.1")
                  .At({0, -1, 0, 1, 0, 0, 0, 0, 1, 150.5, -25, 7})
                  .Visible(false)
                  .Painted({1, k0x80, 0, 0})
                  .Layer(3)
                  .Sets({"Shop{Note=\"a < b\"(1)}"}),
              Plain("Bolt.1").Config("M8")});
  EXPECT_EQ(DocumentKey(road.RootDocument()), "frame.asm");
}

// Replaces every occurrence. The search goes on behind the inserted text, so a replacement may
// contain the pattern: "\n" to "\r\n" would otherwise never end. The pattern must not be empty,
// and one that does not occur leaves the text unchanged without a word, so patterns have to match
// kWriterForm letter for letter.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// The text (ASCII here) in UTF-16 with a byte-order mark, as its declaration says.
std::string Utf16(const std::string& text, bool bigEndian) {
  const std::string declared = Replaced(text, "encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : declared) {
    // Each ASCII character becomes one 16-bit unit whose high byte is zero: '<' is written 00 3C
    // in big-endian order and 3C 00 in little-endian order.
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

// Expects one tag or one complete element per line, each line ended by a newline; text after the
// last newline would be lost. A line raises the depth only if it leaves an element open, so the
// XML declaration, "<T1>150.5</T1>" and "<Param .../>" do not.
std::string Indented(const std::string& text) {
  std::string out;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    const bool closes = line.compare(0, 2, "</") == 0;
    const bool opens = !closes && line[0] == '<' && line[1] != '?' && line.find("</") == std::string::npos &&
                       line.find("/>") == std::string::npos;
    // The depth drops before the line is written, which puts a closing tag in the column of its
    // opening tag.
    if (closes) --depth;
    out += std::string(static_cast<std::size_t>(depth < 0 ? 0 : depth) * 2, ' ') + line + "\n";
    if (opens) ++depth;
  }
  return out;
}

struct ForeignForm {
  const char* name;
  std::function<std::string(const std::string&)> make;
};

TEST(ForeignFiles, EveryFormOfTheSameModelReadsAsTheWritersForm) {
  const ForeignForm forms[] = {
      {"writer's form", [](const std::string& t) { return t; }},
      {"single quotes", [](const std::string& t) { return Replaced(t, "\"", "'"); }},
      {"UTF-16 LE with BOM", [](const std::string& t) { return Utf16(t, false); }},
      {"UTF-16 BE with BOM", [](const std::string& t) { return Utf16(t, true); }},
      {"CRLF", [](const std::string& t) { return Replaced(t, "\n", "\r\n"); }},
      {"comments and processing instructions between and inside elements",
       [](const std::string& t) {
         // This step changes only the gaps between tags at line ends, so the complete elements the
         // next two steps search for are still there to be found.
         std::string s = Replaced(t, ">\n<", "><!-- between --><?tool keep?>\n<");
         s = Replaced(s, "<T1>150.5</T1>", "<T1><!--a-->150.5<?pi x?></T1>");
         return Replaced(s, "<V2>-1</V2>", "<V2><!-- sign -->-1</V2>");
       }},
      {"number split by a comment and a processing instruction",
       [](const std::string& t) {
         // The parser may deliver this content as "15", "0" and ".5". Only joining the pieces
         // before conversion gives 150.5; converting them one by one would not. In the same way
         // "-" and "25" must become -25.
         return Replaced(Replaced(t, "<T1>150.5</T1>", "<T1>15<!--x-->0<?pi?>.5</T1>"), "<T2>-25</T2>",
                         "<T2>-<!---->25</T2>");
       }},
      {"CDATA and character references",
       [](const std::string& t) {
         std::string s = Replaced(t, "<T1>150.5</T1>", "<T1><![CDATA[150.5]]></T1>");
         // &#45; is the minus sign, so a reference, plain text and a CDATA section together spell
         // -25. In the next step &#38; is the ampersand and &#x50; the letter P.
         s = Replaced(s, "<T2>-25</T2>", "<T2>&#45;2<![CDATA[5]]></T2>");
         s = Replaced(s, "Beam &amp; Plate.1", "Beam &#38; &#x50;late.1");
         return Replaced(s, "a &lt; b", "a &#60; b");
       }},
      {"an unknown element inside Position",
       [](const std::string& t) {
         std::string s = Replaced(t, "<T3>7</T3>\n", "<T3>7</T3>\n<Tolerance>0.05</Tolerance>\n");
         // Text of foreign elements must not reach a matrix value, and neither must the bare 6
         // that follows directly inside Position after V1 has closed. Comment is an ordinary
         // element here, not an XML comment.
         return Replaced(s, "<V1>0</V1>", "<Note>9</Note>\n<V1>0</V1>\n<Comment>8</Comment> 6");
       }},
      {"blanks around values", [](const std::string& t) { return Replaced(t, "<T3>7</T3>", "<T3>\n   7\n </T3>"); }},
      {"attributes in another order",
       [](const std::string& t) {
         std::string s = Replaced(t, "<Root Name=\"Frame\" Identifier=\"Frame\" Unit=\"INCH\">",
                                  "<Root Unit=\"INCH\" Identifier=\"Frame\" Name=\"Frame\">");
         s = Replaced(s, "Name=\"Beam &amp; Plate.1\" Identifier=\"Beam.1\" Visibility=\"false\" Color=\"#FF8000\" Layer=\"3\"",
                      "Layer=\"3\" Color=\"#FF8000\" Visibility=\"false\" Identifier=\"Beam.1\" Name=\"Beam &amp; Plate.1\"");
         return Replaced(s, "Name=\"Note\" Value=\"a &lt; b\" ValueType=\"1\"", "ValueType=\"1\" Value=\"a &lt; b\" Name=\"Note\"");
       }},
      {"pretty-printed", [](const std::string& t) { return Indented(t); }},
      {"one line", [](const std::string& t) { return Replaced(t, "\n", ""); }},
  };
  TempDir dir;
  for (const ForeignForm& form : forms) {
    // All forms run through the same checks, so only this trace tells which form a failure belongs
    // to.
    SCOPED_TRACE(form.name);
    Road road(dir.Write("foreign.xml", form.make(kWriterForm)));
    EXPECT_EQ(road.LoadAll(), TORV_S_OK);
    ExpectWriterFormModel(road);
    EXPECT_EQ(road.Unit(), TORV_UNIT_INCH);
    // Also where the prescan cannot read the unit (UTF-16, single quotes).
    EXPECT_EQ(road.Header(TORVDocumentInformation::UNITS), "INCH");
    EXPECT_EQ(road.Model()->GetReplacedRootCount(), 0);
  }
}

TEST(ForeignFiles, AHeaderUnitThePrescanGotWrongFollowsTheLoad) {
  TempDir dir;
  // Only the quotes around the unit change. That is enough for the prescan to miss it and fall
  // back to MILLIMETER, while the full parse reads both kinds of quotes alike.
  Road road(dir.Write("quoted.xml", Replaced(kWriterForm, "Unit=\"INCH\"", "Unit='INCH'")));
  road.LoadHeader();
  EXPECT_EQ(road.Header(TORVDocumentInformation::UNITS), "MILLIMETER");
  EXPECT_EQ(CountOf(road.headerMessages, TORVMessageKind::WarningEvent, kNoUnitWarning), 2);
  // The header must be loaded first: the correction and its message exist only because a header
  // record already holds the wrong unit.
  road.Load();
  EXPECT_EQ(road.Header(TORVDocumentInformation::UNITS), "INCH");
  EXPECT_EQ(CountOf(road.loadMessages, TORVMessageKind::Info,
                    "The file's unit is INCH, not MILLIMETER as the prescan found: the header record now says INCH"),
            1);
  EXPECT_EQ(CountOf(road.loadMessages, TORVMessageKind::WarningEvent, kNoUnitWarning), 0);

  // Without a header record there is nothing to bring up to date, and a unit the
  // prescan read right changes nothing.
  Road loadOnly(dir.Write("load_only.xml", kWriterForm));
  loadOnly.Load();
  EXPECT_EQ(loadOnly.Header(TORVDocumentInformation::UNITS), "(none)");
  Road agreed(dir.Write("agreed.xml", kWriterForm));
  agreed.LoadAll();
  EXPECT_EQ(CountOf(agreed.loadMessages, TORVMessageKind::Info, "prescan"), 0);
}

TEST(ForeignFiles, ASecondRootIsReportedWithItsLineAndTheInstancesItReplaced) {
  // The later Root wins: the tree is Bracket with Plate.1, while the root document is still
  // frame.asm. What was dropped is told twice, as a warning for the user and as a record in the
  // model.
  Road road(ReaderFixture("second_root.xml"));
  EXPECT_EQ(road.LoadAll(), TORV_S_OK);
  TORVEBOMChildObjectHandle root = road.RootNode();
  EXPECT_EQ(NameOf(root), "Bracket");
  EXPECT_EQ(ChildNames(root), std::vector<std::string>{"Plate.1"});
  EXPECT_EQ(DocumentKey(road.RootDocument()), "frame.asm");
  EXPECT_EQ(CountOf(road.loadMessages, TORVMessageKind::WarningEvent,
                    "The Root element at line 16 replaces the root assembly read before it: 3 instances dropped"),
            1);
  ASSERT_EQ(road.Model()->GetReplacedRootCount(), 1);
  TORVEBOMReplacedRoot replaced;
  ASSERT_TRUE(road.Model()->GetReplacedRoot(0, replaced));
  EXPECT_EQ(replaced.line, 16);
  EXPECT_EQ(replaced.instances, 3);
  // There is one record, at index 0, so index 1 is past the end and is answered with false.
  EXPECT_FALSE(road.Model()->GetReplacedRoot(1, replaced));
}

TEST(ForeignFiles, OneRootReplacesNothing) {
  Road road(ReaderFixture("complete_model.xml"));
  road.LoadAll();
  EXPECT_EQ(road.Model()->GetReplacedRootCount(), 0);
  EXPECT_EQ(CountOf(road.loadMessages, TORVMessageKind::WarningEvent, "replaces the root assembly"), 0);
}

}  // namespace

// ebom bom as a user runs it, on the press fixtures (read with --keep-missing: their
// part files do not exist) and the machine example.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/host/HostTestSupport.h"

namespace hosttest {
namespace {

const std::string kPress = TORVEBOM_TEST_DATA "/bom/press.xml";
const std::string kPressChanged = TORVEBOM_TEST_DATA "/bom/press_changed.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";

// Takes the words by value, so the caller's list stays as it was. The file goes last, after all
// options.
std::vector<std::string> With(std::vector<std::string> words, const std::string& file) {
  words.push_back("--keep-missing");
  words.push_back(file);
  return words;
}

// Runs four views of one assembly and compares the complete CSV output, so order, numbering and
// line ends count as well.
TEST(BomCommand, EachViewOfThePressAsCsv) {
  struct Case {
    std::vector<std::string> options;
    std::string expected;
  };
  // This name tests two rules of CSV at once. Its line feed and quotes force a quoted field with
  // the inner quotes doubled, and the apostrophe before the equals sign keeps a spreadsheet from
  // taking the text as a formula.
  const std::string bolt = "\"'=HYPERLINK(\"\"http://example.invalid\"\")\nBolt\"";
  // The quantities multiply down the tree: Ram.1 holds two cylinders and Ram.2 one, which makes 3;
  // with one piston and two seals in each there are 3 pistons and 6 seals. The flat view lists the
  // parts alone, the consolidated view also the assemblies between. With --exclude-hidden the
  // guard is gone and the item numbers close up, so the bolt is item 4. The unresolved Tag.1 has a
  // row in the indented view but is not counted in the grouped ones.
  const Case cases[] = {
      {{"--view", "flat", "--columns", "item,document,quantity,status"},
       "Item,Document,Quantity,Status\r\n1,Frame,1,missing\r\n2,Piston,3,missing\r\n3,Seal,6,missing\r\n4," +
           bolt + ",1,missing\r\n5,Guard,1,missing\r\n6,Encoder,1,missing\r\n"},
      {{"--view", "consolidated", "--columns", "document,file,quantity"},
       "Document,File,Quantity\r\nFrame,parts/frame.prt,1\r\nRam,assemblies/ram.asm,2\r\n"
       "Cylinder,assemblies/cylinder.asm,3\r\nPiston,parts/piston.prt,3\r\nSeal,parts/seal.prt,6\r\n" +
           bolt + ",parts/bolt.prt,1\r\nGuard,parts/guard.prt,1\r\nEncoder,parts/encoder.prt,1\r\n"},
      {{"--view", "single-level", "--path", "Press/Ram.1", "--columns", "item,document,quantity"},
       "Item,Document,Quantity\r\n1,Cylinder,2\r\n"},
      {{"--view", "indented", "--columns", "item,level,path,quantity", "--exclude-hidden"},
       "Item,Level,Path,Quantity\r\n0,0,Press,1\r\n1,1,Press/Frame.1,1\r\n2,1,Press/Ram.1,1\r\n"
       "2.1,2,Press/Ram.1/Cylinder.1,1\r\n2.1.1,3,Press/Ram.1/Cylinder.1/Piston.1,1\r\n"
       "2.1.2,3,Press/Ram.1/Cylinder.1/Seal.1,1\r\n2.1.3,3,Press/Ram.1/Cylinder.1/Seal.2,1\r\n"
       "2.2,2,Press/Ram.1/Cylinder.2,1\r\n2.2.1,3,Press/Ram.1/Cylinder.2/Piston.1,1\r\n"
       "2.2.2,3,Press/Ram.1/Cylinder.2/Seal.1,1\r\n2.2.3,3,Press/Ram.1/Cylinder.2/Seal.2,1\r\n"
       "3,1,Press/Ram.2,1\r\n3.1,2,Press/Ram.2/Cylinder.1,1\r\n3.1.1,3,Press/Ram.2/Cylinder.1/Piston.1,1\r\n"
       "3.1.2,3,Press/Ram.2/Cylinder.1/Seal.1,1\r\n3.1.3,3,Press/Ram.2/Cylinder.1/Seal.2,1\r\n"
       "4,1,Press/Bolt.1,1\r\n5,1,Press/Encoder.1,1\r\n6,1,Press/Tag.1,1\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"bom", "--format", "csv", "--bare"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    Outcome run = Ebom(With(words, kPress));
    EXPECT_EQ(run.code, 0) << run.err;
    // The second option is the name of the view, which tells the cases apart in a failure.
    EXPECT_EQ(run.out, c.expected) << c.options[1];
  }
}

TEST(BomCommand, MetadataLineExcelAndTsv) {
  // One sentence states the rules of counting, and the options decide where it goes: to stderr by
  // default, or as a first line after "# " with --comment. The table must otherwise start with its
  // header.
  const std::string rules =
      "view flat; unit MILLIMETER; suppressed left out; hidden counted; missing counted and marked; "
      "unresolved listed apart; quantity 1 per instance; uom EA";
  Outcome plain = Ebom(With({"bom", "--view", "flat", "--format", "csv", "--columns", "document,quantity"}, kPress));
  // Rows end in CR LF and Lines splits at the LF, so the CR remains in the expected text.
  EXPECT_EQ(Lines(plain.out)[0], "Document,Quantity\r");  // the header in row 1
  EXPECT_NE(plain.err.find("ebom: " + rules + "\n"), std::string::npos) << plain.err;
  Outcome csv = Ebom(
      With({"bom", "--view", "flat", "--format", "csv", "--comment", "--columns", "document,quantity"}, kPress));
  EXPECT_EQ(Lines(csv.out)[0], "# " + rules + "\r");
  Outcome excel = Ebom(With({"bom", "--view", "flat", "--format", "csv", "--excel", "--bare", "--columns",
                             "document,quantity,Material.Mass_kg"},
                            kPress));
  // The UTF-8 byte order mark comes first in the Excel form. That form also separates fields with
  // semicolons and writes a decimal comma, so 2.5 becomes 2,5.
  EXPECT_EQ(excel.out.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(excel.out.find("\r\nPiston;3;2,5\r\n"), std::string::npos) << excel.out;
  Outcome tsv = Ebom(With({"bom", "--view", "flat", "--format", "tsv", "--bare", "--columns", "document,quantity"}, kPress));
  EXPECT_NE(tsv.out.find("\r\nSeal\t6\r\n"), std::string::npos) << tsv.out;
}

TEST(BomCommand, JsonKeepsTypesAndListsWhatTheRollUpCouldNotCount) {
  Outcome run = Ebom(With({"bom", "--view", "flat", "--format", "json", "--columns", "document,quantity,Material.Mass_kg",
                           "--sum", "Material.Mass_kg"},
                          kPress));
  ASSERT_EQ(run.code, 0) << run.err;
  nlohmann::json bom = nlohmann::json::parse(run.out);
  EXPECT_EQ(bom["metadata"]["view"], "flat");
  EXPECT_EQ(bom["metadata"]["suppressed"], "left out");
  // Three columns were asked for, so index 3 is the one that --sum appends at the end.
  EXPECT_EQ(bom["columns"][3]["title"], "Material.Mass_kg total");
  // The total column is quantity times value: 3 * 2.5 = 7.5. The numbers stay JSON numbers.
  EXPECT_EQ(bom["rows"][1], nlohmann::json::parse(R"(["Piston", 3, 2.5, 7.5])"));
  // A value that is not a number is kept as text, and its total is null rather than 0, so it
  // cannot pass for a part without mass.
  EXPECT_EQ(bom["rows"][2], nlohmann::json::parse(R"(["Seal", 6, "n/a", null])"));
  EXPECT_EQ(bom["rollUps"][0]["total"], 127.5);
  // Instances without the value are listed apart from those whose value is not a number. The total
  // of 127.5 covers neither kind.
  EXPECT_EQ(bom["rollUps"][0]["lacking"].size(), 3u);
  EXPECT_EQ(bom["rollUps"][0]["notNumeric"][0], nlohmann::json::parse(R"({"path":"Press/Ram.1/Cylinder.1/Seal.1","value":"n/a"})"));
  EXPECT_EQ(bom["unresolved"][0]["path"], "Press/Tag.1");
}

TEST(BomCommand, TextEscapesControlCharactersAndRollsUp) {
  Outcome run = Ebom(With({"bom", "--view", "flat", "--sum", "Material.Mass_kg"}, kPress));
  ASSERT_EQ(run.code, 0) << run.err;
  // In the text table the line feed inside the name is printed as a backslash and an n, so one
  // part stays on one line.
  EXPECT_NE(run.out.find("=HYPERLINK(\"http://example.invalid\")\\nBolt"), std::string::npos);
  EXPECT_TRUE(run.Has("total Material.Mass_kg: 127.5"));
  // The text form names what was left out of the sum by its instance path and quotes the value it
  // found.
  EXPECT_TRUE(run.Has("  not counted, not a number: Press/Ram.2/Cylinder.1/Seal.2 (\"n/a\")"));
  EXPECT_TRUE(run.Has("unresolved, listed apart: Press/Tag.1 (RefLink \"NoSuchReference\")"));
}

// A title wider than the widest column still leaves the column at that width (48).
TEST(BomCommand, TextColumnUnderALongTitleStopsAtTheWidest) {
  ScratchFolder scratch;
  const std::string name(60, 'M');
  std::string press = ReadBytes(kPress);
  // Renames the parameter wherever it stands in quotes; the 7 is the length of Mass_kg, and the
  // quotes around it stay. The search may go on from the same position, because the new name of 60
  // letters does not contain the old one.
  for (std::size_t at = press.find("\"Mass_kg\""); at != std::string::npos; at = press.find("\"Mass_kg\"", at))
    press.replace(at + 1, 7, name);
  const std::string file = scratch.Write("press.xml", press);
  Outcome run = Ebom(With({"bom", "--view", "flat", "--columns", "Material." + name + ",quantity"}, file));
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 3u);
  // The column takes indexes 0 to 47 and two blanks follow it, so the last blank is at 49. If the
  // title of more than 60 characters had widened the column, the blank would be further right.
  EXPECT_EQ(lines[2].find_last_of(' '), 49u) << lines[2];
}

TEST(BomCommand, OutputsAreByteIdenticalAcrossRuns) {
  for (const std::vector<std::string>& words :
       {With({"bom", "--format", "csv"}, kPress), With({"bom", "--format", "json", "--view", "consolidated"}, kPress),
        std::vector<std::string>{"diff", "--format", "json", "--keep-missing", kPress, kPressChanged}}) {
    Outcome first = Ebom(words);
    Outcome second = Ebom(words);
    // Two runs that both failed would also print the same, namely nothing, so the first output
    // must not be empty.
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out) << words[0];
  }
}

TEST(BomCommand, XlsxGoesToAFileOrARedirectedStdout) {
  ScratchFolder scratch;
  const std::string file = scratch / "press.xlsx";
  Outcome run = Ebom(With({"bom", "--format", "xlsx", "-o", file}, kPress));
  ASSERT_EQ(run.code, 0) << run.err;
  // An XLSX file is a ZIP archive, and those begin with the letters PK.
  EXPECT_EQ(ReadBytes(file).substr(0, 2), "PK");
  Outcome piped = Ebom(With({"bom", "--format", "xlsx"}, kPress));
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(piped.out.substr(0, 2), "PK");
  // The output names the input itself. The refusal has to come before the file is opened for
  // writing, or the fixture that the other tests read would be lost.
  Outcome overInput = Ebom({"bom", "--format", "csv", "-o", kPress, kPress});
  EXPECT_EQ(overInput.code, 2);
  EXPECT_NE(overInput.err.find("it is the input file"), std::string::npos);
}

TEST(BomCommand, BadInputGivesOneLineAndExitTwo) {
  ScratchFolder scratch;
  const std::string notEbom = scratch / "notes.xml";
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before a command reads it.
  std::ofstream(notEbom) << "<notes><note>hello</note></notes>\n";
  const std::string kNotWellFormed = TORVEBOM_TEST_DATA "/reader/not_well_formed.xml";
  const std::string stopped = ": it is not a well-formed E-BOM file: parsing stopped at line 11, column 3 (mismatched tag)";
  struct Case {
    std::vector<std::string> words;
    std::string lastLine;
  };
  // The rows cover a file that is absent, a request that does not fit the file, XML of another
  // kind and broken XML, over several commands. In the diff rows the bad file comes first or
  // second, since the sentence must name the one that failed.
  const Case cases[] = {
      {{"bom", scratch / "absent.xml"}, "ebom: cannot read " + (scratch / "absent.xml") + ": No such file or directory"},
      {{"bom", "--columns", "item,colour", kPress}, "ebom: " + kPress + ": unknown column \"colour\" (a property value is a column named Set.Parameter)"},
      {{"bom", "--columns", "Material.Density", kPress}, "ebom: " + kPress + ": no property set of the file has the parameter \"Material.Density\""},
      {{"bom", "--view", "single-level", "--path", "Press/Ram.7", kPress}, "ebom: " + kPress + ": no instance at the path \"Press/Ram.7\""},
      {{"bom", "-q", notEbom}, "ebom: " + notEbom + ": not an E-BOM file: well-formed XML without an E-BOM element"},
      {{"where-used", scratch / "absent.xml", "Bolt"}, "ebom: cannot read " + (scratch / "absent.xml") + ": No such file or directory"},
      {{"diff", kPress, scratch / "absent.xml"}, "ebom: cannot read " + (scratch / "absent.xml") + ": No such file or directory"},
      {{"diff", "-q", notEbom, kPress}, "ebom: " + notEbom + ": not an E-BOM file: well-formed XML without an E-BOM element"},
      // Where parsing stopped comes from the library's messages of that file's load.
      {{"diff", kPress, kNotWellFormed}, "ebom: cannot read " + kNotWellFormed + stopped},
      {{"diff", "-v", kNotWellFormed, kPress}, "ebom: cannot read " + kNotWellFormed + stopped},
      {{"html", "-v", kNotWellFormed}, "ebom: cannot read " + kNotWellFormed + stopped},
  };
  for (const Case& c : cases) {
    Outcome run = Ebom(c.words);
    EXPECT_EQ(run.code, 2) << c.lastLine;
    std::vector<std::string> lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    // The sentence must be the last line. Other lines may come before it, so their number is not
    // fixed for every command.
    EXPECT_EQ(lines.back(), c.lastLine);
    // A failed command leaves stdout empty, so a redirected output never holds half a table.
    EXPECT_TRUE(run.out.empty());
    // Verbose, the failed file's own library lines come first; otherwise only the sentence.
    const bool verbose = std::find(c.words.begin(), c.words.end(), "-v") != c.words.end();
    if (verbose) {
      EXPECT_EQ(lines.front(), "ebom: fatal: Fatal error at line = 11, col = 3, public Id = , system id = " + kNotWellFormed);
    } else if (c.words[0] == "diff") {
      // For diff without -v the sentence must stand alone, even though two files were given and
      // one of them is readable.
      EXPECT_EQ(lines.size(), 1u) << run.err;
    }
  }
}

// Puts the separator between the parts, not before the first or after the last. With n empty parts
// the result is the separator n - 1 times, which is how an item number is built below.
std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : separator) + parts[i];
  return text;
}

// A chain `depth` deep, each instance named `name` and of one part document.
std::string Chain(const ScratchFolder& scratch, int depth, const std::string& name) {
  // The chain is written as text, first all opening tags and then all closing ones, so each
  // instance lies inside the one before it. They share a single document.
  std::string text = "<E-BOM>\n<Document Name=\"Top\" Identifier=\"top\" FilePath=\"top.asm\">\n<Structure>\n"
                     "<Root Name=\"Top\" Identifier=\"Top\" Unit=\"MILLIMETER\">\n";
  // A level adds 40 bytes around its name: 13 before it, 19 after it and 8 for the closing tag.
  // Reserving 48 leaves room for the tail, so a chain of 100,000 levels is built without copying
  // the text again and again.
  text.reserve(text.size() + static_cast<std::size_t>(depth) * (name.size() + 48));
  for (int i = 0; i < depth; ++i) text += "<Child Name=\"" + name + "\"><RefLink Id=\"P\"/>";
  for (int i = 0; i < depth; ++i) text += "</Child>";
  text += "\n</Root>\n</Structure>\n</Document>\n<Document Name=\"P\" Identifier=\"P\" FilePath=\"p.prt\"/>\n</E-BOM>\n";
  // The part files exist, so these runs need no option for missing files and report none.
  scratch.Write("p.prt", "part\n");
  scratch.Write("top.asm", "top\n");
  // The depth is in the file name, so two chains of different depth can lie in one scratch folder.
  return scratch.Write("chain" + std::to_string(depth) + ".xml", text);
}

// Deep trees cost their size, not its square: paths are made from the parent's, and a
// path or item number beyond 4 KiB is shortened with a marker and said once.
TEST(BomCommand, ADeepChainGivesRowsOfBoundedSize) {
  ScratchFolder scratch;
  const std::string deep = Chain(scratch, 100000, "N");
  Outcome consolidated = Ebom({"bom", "--view", "consolidated", "--format", "csv", "--bare", deep});
  EXPECT_EQ(consolidated.code, 0) << consolidated.err;
  // The header and one row: all 100,000 instances are of the same document.
  EXPECT_EQ(Lines(consolidated.out).size(), 2u);
  Outcome levels = Ebom({"bom", "--columns", "level,name", deep});
  EXPECT_EQ(levels.code, 0) << levels.err;
  // There are 100,001 rows, the root included. An average below 200 bytes is possible only if a
  // row does not grow with its level.
  EXPECT_LT(levels.out.size(), std::size_t(100001) * 200);
  Outcome self = Ebom({"diff", deep, deep});
  EXPECT_EQ(self.code, 0) << self.err;
  EXPECT_EQ(self.out, "");
  // One instance more at the bottom: the report opens the tree at the root and there.
  Outcome deeper = Ebom({"diff", "--format", "json", deep, Chain(scratch, 100001, "N")});
  EXPECT_EQ(deeper.code, 1) << deeper.err;
  // The report has to stay small although the one change lies 100,000 levels down; listing the
  // unchanged levels above it would go far beyond this bound.
  EXPECT_LT(deeper.out.size(), std::size_t(20000));
  const nlohmann::json report = nlohmann::json::parse(deeper.out);
  EXPECT_EQ(report["summary"]["added"], 1);
  // Checked before the indexing below: the first assembly is the root, the second the place where
  // the instance was added.
  ASSERT_EQ(report["assemblies"].size(), 2u);
  EXPECT_EQ(report["assemblies"][0]["path"], "Top");
  EXPECT_EQ(report["assemblies"][1]["changes"], 1);
  Outcome used = Ebom({"where-used", deep, "P"});
  EXPECT_EQ(used.code, 0) << used.err;
  // Each use may print a path of up to 4 KiB; the rest of the 4,300 bytes is room for what
  // surrounds it on the line.
  EXPECT_LT(used.out.size(), std::size_t(100001) * 4300);

  // Names of 20 bytes: written in full, the Path column of 5,000 levels would take
  // 250 MB; shortened, each row keeps its last 32 levels.
  const std::string name(20, 'x');
  const std::string chain = Chain(scratch, 5000, name);
  Outcome paths = Ebom({"bom", "--columns", "path,item", "--format", "csv", "--bare", chain});
  EXPECT_EQ(paths.code, 0) << paths.err;
  const std::vector<std::string> rows = Lines(paths.out);
  // The header, the root and 5,000 levels.
  ASSERT_EQ(rows.size(), 5002u);
  // The bound covers one long field and one short one. A shortened path has 4 + 32 * 20 + 31 = 675
  // bytes, and an item number in full at most 4,096; with the comma and the CR that stays below
  // 4,096 + 672 + 8 = 4,776.
  for (const std::string& row : rows) EXPECT_LE(row.size(), 4096u + 32 * 21 + 8);
  // The deepest row keeps whole names: the marker is followed by 32 complete levels, never by a
  // part of a name.
  EXPECT_EQ(rows.back().substr(0, rows.back().find(',')), ".../" + Joined(std::vector<std::string>(32, name), "/"));
  EXPECT_EQ(rows.back().substr(0, 4), ".../");
  EXPECT_EQ(rows.back().substr(rows.back().find(',') - 21, 22), "/" + name + ",");
  // Joining 33 empty parts gives ".1" 32 times, so the item number also keeps its last 32 levels
  // behind its own marker.
  EXPECT_EQ(rows.back().substr(rows.back().find(',')), ",..." + Joined(std::vector<std::string>(33, ""), ".1") + "\r");
  // Paths longer than 4 KiB from level 195 on ("Top" and 21 bytes a level).
  // The rules line comes first; the shortening is said once, last.
  const std::string said = "ebom: 4806 instance path(s) or item number(s) longer than 4 KiB are shortened to \".../\" "
                           "(\"...\") and their last 32 levels\n";
  // The sizes are unsigned, so without this check a shorter text would make the subtraction below
  // wrap around. The count is that of the rows from level 195 to 5,000: 5,000 - 194 = 4,806. Item
  // numbers become too long from level 2,049 on, in rows that are counted already, so they add
  // nothing.
  ASSERT_GE(paths.err.size(), said.size());
  EXPECT_EQ(paths.err.substr(paths.err.size() - said.size()), said);
  // The first and the last match are at the same place, so the word occurs once.
  EXPECT_EQ(paths.err.find("shortened"), paths.err.rfind("shortened"));
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

const std::string kCart = TORVEBOM_TEST_DATA "/bom/cart.xml";

// The cart's answers are written by hand in tests/data/bom (see its README).
TEST(BomRoleOptions, FlatAndMultiLevelOfTheCartAreTheHandWrittenTables) {
  // No columns are named, so the files also fix the default columns and their order, byte for byte
  // with the line ends.
  for (const char* view : {"flat", "multi-level"}) {
    Outcome run = Ebom(With({"bom", "--view", view, "--format", "csv"}, kCart));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, ReadBytes(TORVEBOM_TEST_DATA "/bom/cart." + std::string(view) + ".csv")) << view;
  }
}

TEST(BomRoleOptions, BadQuantitiesTwoUnitsMissingRolesAndSharedPartNumbersAreFindings) {
  Outcome run = Ebom(With({"bom", "--view", "flat", "--format", "csv"}, kCart));
  // A quantity that cannot be used counts as 1 and is reported with its instance, its text and its
  // source; -2 and NaN are refused just as "abc" is. The search includes the newline, so a line
  // that goes on after the expected text fails. The order of the findings is left open.
  for (const char* line :
       {"ebom: finding quantity-not-a-count: Cart/Label.1: quantity \"abc\" (Engineering.Quantity) is not a number of "
        "at least 0; counted as 1",
        "ebom: finding quantity-not-a-count: Cart/Label.2: quantity \"-2\" (Engineering.Quantity) is not a number of at "
        "least 0; counted as 1",
        "ebom: finding quantity-not-a-count: Cart/Label.3: quantity \"NaN\" (Engineering.Quantity) is not a number of "
        "at least 0; counted as 1",
        "ebom: finding two-units-of-measure: Cable is counted in 2 units of measure (m, EA): one row each, never added up",
        "ebom: finding role-missing: revision Catalogue.Rev is missing on 2 of 6 documents: Cable, Washer",
        "ebom: finding part-number-shared: part number \"LB-1\" is shared by 2 documents: Label, Spacer"})
    EXPECT_NE(run.err.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << run.err;
}

TEST(BomRoleOptions, DifferingValuesAreShownAndSplitByMakesOneRowPerValue) {
  // The count beside each supplier is a number of instances, not of pieces: three instances, two
  // and one, make up the quantity of 14.
  Outcome mixed = Ebom(With({"bom", "--view", "flat", "--format", "json", "--columns", "document,quantity,Purchasing.Supplier"}, kCart));
  nlohmann::json bom = nlohmann::json::parse(mixed.out);
  EXPECT_EQ(bom["rows"][0], nlohmann::json::parse(R"(["Screw",14,[{"value":"Nordwerk","count":2},{"value":"Acme","count":1}]])"));
  Outcome text = Ebom(With({"bom", "--view", "flat", "--columns", "document,Purchasing.Supplier"}, kCart));
  // The text table has no room for the list and gives the number of different values instead.
  EXPECT_TRUE(text.Has("Screw     (2 values)")) << text.out;
  Outcome split = Ebom(With({"bom", "--view", "flat", "--format", "csv", "--columns", "document,quantity", "--split-by",
                             "Purchasing.Supplier"}, kCart));
  // Splitting turns the row of 14 into 10 and 4, so the sum is kept. The supplier is added as the
  // last column although --columns does not name it; without it the two rows could not be told
  // apart.
  EXPECT_EQ(Lines(split.out)[1], "Screw,10,Nordwerk\r");
  EXPECT_EQ(Lines(split.out)[2], "Screw,4,Acme\r");
}

TEST(BomRoleOptions, NamedRolesSettingsFileAndUnknownColumns) {
  ScratchFolder scratch;
  // The cart is copied so that a settings file can lie beside it; the fixture's own folder, which
  // other tests read, stays as it is.
  const std::string file = scratch.Write("cart.xml", ReadBytes(kCart));
  scratch.Write("ebom-roles.conf", "# roles of the cart\npart-number = Catalogue.Description\nquantity = none\n");
  Outcome run = Ebom(With({"bom", "--view", "flat", "--format", "csv", "--columns", "part-number,quantity"}, file));
  // No option names the settings file: it is found beside the input. It makes the description the
  // part number and switches the quantity off, so each instance counts as 1 and the row shows 3.
  // The apostrophe stands before a text that starts with an at sign.
  EXPECT_EQ(Lines(run.out)[1], "'@SUM(A1) _x000D_ literal,3\r") << run.out << run.err;
  // The settings file is still there, but a role named on the command line goes before it.
  Outcome named = Ebom(With({"bom", "--view", "flat", "--format", "csv", "--part-number", "Catalogue.Rev",
                             "--columns", "part-number"}, file));
  EXPECT_EQ(Lines(named.out)[1], "A\r");
  Outcome unknown = Ebom(With({"bom", "--columns", "item,Catalogue.PartNo"}, kCart));
  EXPECT_EQ(unknown.code, 2);
  // An unknown column is refused with the nearest known name, so a slip in a long parameter name
  // is quick to correct.
  EXPECT_NE(unknown.err.find("did you mean Catalogue.PartNumber"), std::string::npos) << unknown.err;
  Outcome list = Ebom(With({"bom", "--list-columns"}, kCart));
  // The figures are the instances and the documents that carry the parameter, followed by the
  // types of value found. Here 10 instances have it and no document.
  EXPECT_TRUE(list.Has("Engineering.Quantity          10          0  text, integer, real")) << list.out;
}

TEST(BomRoleOptions, RefusedRequestsSayWhyWithExitTwo) {
  struct Case {
    std::vector<std::string> words;
    std::string lastLine;
  };
  // Each refusal names the option or name at fault and, where there is one, the way out: another
  // view, a similar name or another format. The requests are well formed one by one; it is their
  // combination or the file that rules them out.
  const Case cases[] = {
      {{"bom", "--split-by", "Purchasing.Supplier", kCart},
       "ebom: " + kCart + ": the indented view has one row per instance already; split a grouped view"},
      {{"bom", "--view", "flat", "--split-by", "Purchasing.Suplier", kCart},
       "ebom: " + kCart + ": no property set of the file has the parameter \"Purchasing.Suplier\" to split by; did you "
       "mean Purchasing.Supplier? (ebom bom --list-columns lists them all)"},
      {{"bom", "--view", "multi-level", "--sum", "Engineering.Quantity", kCart},
       "ebom: " + kCart + ": the multi-level view gives quantities per parent; roll up sums in another view"},
      {{"bom", "--quantity", "Engineering.Qty", kCart},
       "ebom: " + kCart + ": no property set of the file has the parameter \"Engineering.Qty\" (quantity); did you mean "
       "Engineering.Quantity? (ebom bom --list-columns lists them all)"},
      {{"bom", "--settings", "/nonexistent/roles.conf", kCart}, "ebom: cannot read the settings file /nonexistent/roles.conf"},
      {{"bom", "--format", "xlsx", "-o", "/tmp/never.xlsx", kCart, kPress},
       "ebom: XLSX takes one file; write CSV, TSV or JSON for several"},
  };
  for (const Case& c : cases) {
    Outcome run = Ebom(c.words);
    EXPECT_EQ(run.code, 2) << c.words[1];
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_FALSE(lines.empty()) << c.words[1];
    // The reason has to be the last line, so it is what a user sees at the prompt.
    EXPECT_EQ(lines.back(), c.lastLine);
  }
  // Listing the columns works with JSON as well; the first entry shows a parameter that documents
  // carry and no instance does.
  Outcome json = Ebom({"bom", "--list-columns", "--format", "json", kCart});
  ASSERT_EQ(json.code, 0) << json.err;
  nlohmann::json columns = nlohmann::json::parse(json.out)["columns"];
  EXPECT_EQ(columns[0], nlohmann::json::parse(
                            R"({"name":"Catalogue.PartNumber","instances":0,"documents":5,"valueTypes":["text"]})"));
}

TEST(BomRoleOptions, SeveralFilesMakeOneTableWithAFileColumn) {
  ScratchFolder scratch;
  const std::string out = scratch / "both.csv";
  Outcome run = Ebom({"bom", "--keep-missing", "--view", "flat", "--format", "csv", "--columns", "document,quantity",
                      "-o", out, kCart, kPress});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> lines = Lines(ReadBytes(out));
  // The File column is put in front without being asked for, as rows of several files could not be
  // told apart otherwise.
  EXPECT_EQ(lines[0], "File,Document,Quantity\r");
  EXPECT_EQ(lines[1], kCart + ",Screw,14\r");
  EXPECT_EQ(lines[8], kPress + ",Piston,3\r");
}

TEST(BomRoleOptions, WhereUsedByPartNumberOverSeveralFiles) {
  Outcome run = Ebom({"where-used", "--keep-missing", "CB-7", kCart, kPress});
  EXPECT_EQ(run.code, 0) << run.err;
  // The word is matched against part numbers as well as names. Cable is counted in metres and in
  // pieces, and the two amounts are given side by side, not added.
  EXPECT_TRUE(run.Has(kCart + ": CB-7: Cable (parts/cable.prt), quantity 5 m and 6 EA in 2 instances")) << run.out;
  // A file without a match gets a line of its own, and the exit code stays 0 as long as the files
  // can be read.
  EXPECT_TRUE(run.Has(kPress + ": CB-7: names no document or part number of the file")) << run.out;
}

}  // namespace
}  // namespace hosttest

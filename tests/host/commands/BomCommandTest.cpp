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

std::vector<std::string> With(std::vector<std::string> words, const std::string& file) {
  words.push_back("--keep-missing");
  words.push_back(file);
  return words;
}

TEST(BomCommand, EachViewOfThePressAsCsv) {
  struct Case {
    std::vector<std::string> options;
    std::string expected;
  };
  const std::string bolt = "\"'=HYPERLINK(\"\"http://example.invalid\"\")\nBolt\"";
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
    EXPECT_EQ(run.out, c.expected) << c.options[1];
  }
}

TEST(BomCommand, MetadataLineExcelAndTsv) {
  Outcome csv = Ebom(With({"bom", "--view", "flat", "--format", "csv", "--columns", "document,quantity"}, kPress));
  EXPECT_EQ(Lines(csv.out)[0],
            "# view flat; unit MILLIMETER; suppressed left out; hidden counted; missing counted and marked; "
            "unresolved listed apart\r");
  Outcome excel = Ebom(With({"bom", "--view", "flat", "--format", "csv", "--excel", "--bare", "--columns",
                             "document,quantity,Material.Mass_kg"},
                            kPress));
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
  EXPECT_EQ(bom["columns"][3]["title"], "Material.Mass_kg total");
  EXPECT_EQ(bom["rows"][1], nlohmann::json::parse(R"(["Piston", 3, 2.5, 7.5])"));
  EXPECT_EQ(bom["rows"][2], nlohmann::json::parse(R"(["Seal", 6, "n/a", null])"));
  EXPECT_EQ(bom["rollUps"][0]["total"], 127.5);
  EXPECT_EQ(bom["rollUps"][0]["lacking"].size(), 3u);
  EXPECT_EQ(bom["rollUps"][0]["notNumeric"][0], nlohmann::json::parse(R"({"path":"Press/Ram.1/Cylinder.1/Seal.1","value":"n/a"})"));
  EXPECT_EQ(bom["unresolved"][0]["path"], "Press/Tag.1");
}

TEST(BomCommand, TextEscapesControlCharactersAndRollsUp) {
  Outcome run = Ebom(With({"bom", "--view", "flat", "--sum", "Material.Mass_kg"}, kPress));
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("=HYPERLINK(\"http://example.invalid\")\\nBolt"), std::string::npos);
  EXPECT_TRUE(run.Has("total Material.Mass_kg: 127.5"));
  EXPECT_TRUE(run.Has("  not counted, not a number: Press/Ram.2/Cylinder.1/Seal.2 (\"n/a\")"));
  EXPECT_TRUE(run.Has("unresolved, listed apart: Press/Tag.1 (RefLink \"NoSuchReference\")"));
}

// A title wider than the widest column still leaves the column at that width (48).
TEST(BomCommand, TextColumnUnderALongTitleStopsAtTheWidest) {
  ScratchFolder scratch;
  const std::string name(60, 'M');
  std::string press = ReadBytes(kPress);
  for (std::size_t at = press.find("\"Mass_kg\""); at != std::string::npos; at = press.find("\"Mass_kg\"", at))
    press.replace(at + 1, 7, name);
  const std::string file = scratch.Write("press.xml", press);
  Outcome run = Ebom(With({"bom", "--view", "flat", "--columns", "Material." + name + ",quantity"}, file));
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2].find_last_of(' '), 49u) << lines[2];
}

TEST(BomCommand, OutputsAreByteIdenticalAcrossRuns) {
  for (const std::vector<std::string>& words :
       {With({"bom", "--format", "csv"}, kPress), With({"bom", "--format", "json", "--view", "consolidated"}, kPress),
        std::vector<std::string>{"diff", "--format", "json", "--keep-missing", kPress, kPressChanged}}) {
    Outcome first = Ebom(words);
    Outcome second = Ebom(words);
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out) << words[0];
  }
}

TEST(BomCommand, XlsxGoesToAFileOrARedirectedStdout) {
  ScratchFolder scratch;
  const std::string file = scratch / "press.xlsx";
  Outcome run = Ebom(With({"bom", "--format", "xlsx", "-o", file}, kPress));
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadBytes(file).substr(0, 2), "PK");
  Outcome piped = Ebom(With({"bom", "--format", "xlsx"}, kPress));
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(piped.out.substr(0, 2), "PK");
  Outcome overInput = Ebom({"bom", "--format", "csv", "-o", kPress, kPress});
  EXPECT_EQ(overInput.code, 2);
  EXPECT_NE(overInput.err.find("it is the input file"), std::string::npos);
}

TEST(BomCommand, BadInputGivesOneLineAndExitTwo) {
  ScratchFolder scratch;
  const std::string notEbom = scratch / "notes.xml";
  std::ofstream(notEbom) << "<notes><note>hello</note></notes>\n";
  const std::string kNotWellFormed = TORVEBOM_TEST_DATA "/reader/not_well_formed.xml";
  const std::string stopped = ": it is not a well-formed E-BOM file: parsing stopped at line 11, column 3 (mismatched tag)";
  struct Case {
    std::vector<std::string> words;
    std::string lastLine;
  };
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
    EXPECT_EQ(lines.back(), c.lastLine);
    EXPECT_TRUE(run.out.empty());
    // Verbose, the failed file's own library lines come first; otherwise only the sentence.
    const bool verbose = std::find(c.words.begin(), c.words.end(), "-v") != c.words.end();
    if (verbose) {
      EXPECT_EQ(lines.front(), "ebom: fatal: Fatal error at line = 11, col = 3, public Id = , system id = " + kNotWellFormed);
    } else if (c.words[0] == "diff") {
      EXPECT_EQ(lines.size(), 1u) << run.err;
    }
  }
}

}  // namespace
}  // namespace hosttest

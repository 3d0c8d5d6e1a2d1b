// ebom diff as a user runs it, on the two revisions of the press fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/host/HostTestSupport.h"

namespace hosttest {
namespace {

// Runs the diff command on pairs of files and compares its reports with literal text or with
// expected files kept beside the test data. The exit code follows the diff tool: 0 when no change
// counts, 1 when one does, 2 for trouble. The press pair covers the lines format and the
// quantities, the trolley pair the change report as text, JSON, CSV and TSV, along with the
// options that select or tolerate changes. A note in a report is not a change and leaves the exit
// code alone.
const std::string kPress = TORVEBOM_TEST_DATA "/bom/press.xml";
const std::string kPressChanged = TORVEBOM_TEST_DATA "/bom/press_changed.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";

TEST(DiffCommand, ExitCodesAsDiffAndOneLinePerChange) {
  Outcome same = Ebom({"diff", kMachine, kMachine});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "");
  Outcome changed = Ebom({"diff", "--format", "lines", "--keep-missing", kPress, kPressChanged});
  EXPECT_EQ(changed.code, 1) << changed.err;
  // The whole list is compared, so the order counts as well: the removed instance comes last. In
  // the transform line only the eleventh of twelve numbers differs, going from 0 to 5, which is a
  // shift along one axis.
  EXPECT_EQ(Lines(changed.out), (std::vector<std::string>{
                                     "file Press/Ram.1/Cylinder.1/Seal.1: parts/seal.prt -> parts/seal_v2.prt",
                                     "file Press/Ram.1/Cylinder.1/Seal.2: parts/seal.prt -> parts/seal_v2.prt",
                                     "transform Press/Ram.2/Cylinder.1/Piston.1: 1 0 0 0 1 0 0 0 1 0 0 0 -> 1 0 0 0 1 0 0 0 1 0 5 0",
                                     "file Press/Ram.2/Cylinder.1/Seal.1: parts/seal.prt -> parts/seal_v2.prt",
                                     "file Press/Ram.2/Cylinder.1/Seal.2: parts/seal.prt -> parts/seal_v2.prt",
                                     "moved Press/Ram.2/Cylinder.2 from Press/Ram.1/Cylinder.2",
                                     "file Press/Ram.2/Cylinder.2/Seal.1: parts/seal.prt -> parts/seal_v2.prt",
                                     "file Press/Ram.2/Cylinder.2/Seal.2: parts/seal.prt -> parts/seal_v2.prt",
                                     "added Press/Bolt.2",
                                     "removed Press/Guard.1",
                                 }));
  Outcome tolerant = Ebom({"diff", "--format", "lines", "--keep-missing", "--tolerance", "10", kPress, kPressChanged});
  EXPECT_EQ(Lines(tolerant.out).size(), 9u);  // the 5 mm move is within 10 mm
  // Counted by quantity, only two of the ten changes remain: one part goes from 1 to 2, in line
  // with the added bolt, and the guard is gone. Moves and exchanged files leave the quantities as
  // they are.
  Outcome quantities = Ebom({"diff", "--bom", "--format", "json", "--keep-missing", kPress, kPressChanged});
  EXPECT_EQ(quantities.code, 1);
  nlohmann::json changes = nlohmann::json::parse(quantities.out)["changes"];
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0]["kind"], "quantity");
  EXPECT_EQ(changes[0]["before"], 1);
  EXPECT_EQ(changes[0]["after"], 2);
  // A removed part has null as its after value, not 0.
  EXPECT_EQ(changes[1], nlohmann::json::parse(R"({"kind":"removed","path":"Guard","detail":"Guard","before":1,"after":null})"));
}

// This constant must stay above the two that follow: within a file such objects are initialised
// from top to bottom, and both are built from it.
const std::string kDiff = TORVEBOM_TEST_DATA "/diff/";
const std::string kTrolleyA = kDiff + "trolley_a.xml";
const std::string kTrolleyB = kDiff + "trolley_b.xml";

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string, not an error, so the mistake shows only in the comparison.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The report names the files as given: the expected one names them without their folder.
std::string WithoutFolder(std::string text) {
  // Each pass erases one occurrence and searches again from the start; the text gets shorter every
  // time, so the loop ends. What remains of a path is the bare name, such as trolley_a.xml.
  for (std::size_t at; (at = text.find(kDiff)) != std::string::npos;) text.erase(at, kDiff.size());
  return text;
}

// The hand-made pair holds one change of every kind; the written reports are the
// expected output, byte for byte.
TEST(DiffCommand, TheTrolleyPairGivesItsWrittenReport) {
  Outcome text = Ebom({"diff", "--sum", "Material.Mass_kg", kTrolleyA, kTrolleyB});
  EXPECT_EQ(text.code, 1) << text.err;
  EXPECT_EQ(text.err, "");
  // The text report is compared as a string, so spaces and line ends count.
  EXPECT_EQ(WithoutFolder(text.out), FileText(kDiff + "trolley.expected.txt"));
  Outcome json = Ebom({"diff", "--format", "json", "--sum", "Material.Mass_kg", kTrolleyA, kTrolleyB});
  EXPECT_EQ(json.code, 1) << json.err;
  // Both sides are parsed first, so the layout and the order of the keys do not matter, only the
  // values.
  EXPECT_EQ(nlohmann::json::parse(WithoutFolder(json.out)), nlohmann::json::parse(FileText(kDiff + "trolley.expected.json")));
}

TEST(DiffCommand, OneCsvRowPerChangeWithTheHeaderInRowOneAndFormulasGuarded) {
  Outcome csv = Ebom({"diff", "--format", "csv", kTrolleyA, kTrolleyB});
  EXPECT_EQ(csv.code, 1) << csv.err;
  std::vector<std::string> rows;
  std::istringstream in(csv.out);
  // getline splits at the line feed only, so each row keeps its carriage return; the \r in the
  // expected rows checks that the CSV ends its lines with both.
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 13u) << csv.out;  // the header, 8 instance changes, 4 quantities
  EXPECT_EQ(rows[0], "kind,section,path,from,detail,before,after,part_number,document,uom,quantity_a,quantity_b,delta\r");
  // A row fills only the columns of its kind and leaves the others empty, so every row has the 13
  // columns of the header.
  EXPECT_EQ(rows[1], "moved,moved,Trolley/Frame.1/Bolt.2,Trolley/Basket.1/Bolt.2,,,,,,,,,\r");
  // The value begins with an equals sign, which a spreadsheet would run as a formula; the
  // apostrophe in front makes it text. Since it holds quotes, the field is quoted and they are
  // doubled. The delta is B less A: 0 - 1 = -1.
  EXPECT_EQ(rows[11], "quantity,quantity,,,,,,\"'=HYPERLINK(\"\"x\"\")\",Lamp,EA,1,0,-1\r");
  // Unlike the CSV, the TSV ends its lines with a line feed alone. With --only the header stays
  // and one row is left.
  Outcome tsv = Ebom({"diff", "--format", "tsv", "--only", "added", kTrolleyA, kTrolleyB});
  EXPECT_EQ(tsv.out, "kind\tsection\tpath\tfrom\tdetail\tbefore\tafter\tpart_number\tdocument\tuom\tquantity_a\t"
                     "quantity_b\tdelta\nadded\tadded\tTrolley/Wheel.3\t\t\t\t\t\t\t\t\t\t\n");
}

// What counts decides the exit code; trouble is one line on stderr and nothing on stdout.
TEST(DiffCommand, ExitCodesFollowWhatCounts) {
  // The expected stderr is compared in full, so an empty string means that the run must print
  // nothing there.
  struct Case {
    std::vector<std::string> words;
    int code;
    std::string err;
  };
  const std::string absent = kDiff + "absent.xml";
  // The files of the pair differ throughout, yet the code is 0 once all eight kinds are ignored,
  // or once the tolerances cover the only kind asked for. The same question without tolerances
  // gives 1. A file that cannot be read gives 2 with the same message on either side.
  const std::vector<Case> cases = {
      {{"diff", kTrolleyA, kTrolleyA}, 0, ""},
      {{"diff", "--only", "added", kTrolleyA, kTrolleyB}, 1, ""},
      {{"diff", "--ignore", "added", "--ignore", "removed", "--ignore", "quantity", "--ignore", "moved", "--ignore",
        "re-placed", "--ignore", "renamed", "--ignore", "property", "--ignore", "document", kTrolleyA, kTrolleyB}, 0, ""},
      {{"diff", "--tolerance", "100", "--angle-tolerance", "2", "--only", "re-placed", kTrolleyA, kTrolleyB}, 0, ""},
      {{"diff", "--only", "re-placed", kTrolleyA, kTrolleyB}, 1, ""},
      // Paired by name, a rename is no longer found.
      {{"diff", "--match", "name", "--only", "renamed", kTrolleyA, kTrolleyB}, 0, ""},
      {{"diff", "--only", "bogus", kTrolleyA, kTrolleyB}, 2,
       "ebom: unknown change kind \"bogus\": added, removed, quantity, moved, re-placed, renamed, property or document\n"},
      {{"diff", "--format", "lines", "--only", "added", kTrolleyA, kTrolleyB}, 2,
       "ebom: --only, --ignore and --sum belong to the change report: not with --format lines or --bom\n"},
      {{"diff", kTrolleyA, absent}, 2, "ebom: cannot read " + absent + ": No such file or directory\n"},
      {{"diff", "--format", "json", absent, kTrolleyB}, 2, "ebom: cannot read " + absent + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    Outcome run = Ebom(c.words);
    EXPECT_EQ(run.code, c.code) << c.words[1] << run.err;
    EXPECT_EQ(run.err, c.err) << c.words[1];
    if (c.code == 2) {
      EXPECT_EQ(run.out, "") << c.words[1];
    }
  }
  Outcome byName = Ebom({"diff", "--match", "name", "--format", "json", kTrolleyA, kTrolleyB});
  // The renamed bracket and the moved bolt (names find no moves) are removed and added.
  nlohmann::json summary = nlohmann::json::parse(byName.out)["summary"];
  // One instance is added in any case, Wheel.3; the bracket and the bolt make it 3. The removed
  // ones add up in the same way.
  EXPECT_EQ(summary["added"], 3);
  EXPECT_EQ(summary["removed"], 3);
  EXPECT_EQ(summary["moved"], 0);
}

// B in metres is A in millimetres: the same, said once; a GUID carried twice is a note.
TEST(DiffCommand, OtherUnitsAndDuplicateGuidsAreSaidOnce) {
  Outcome metres = Ebom({"diff", kTrolleyA, kDiff + "trolley_a_in_metres.xml"});
  EXPECT_EQ(metres.code, 0) << metres.err;
  // The lengths are compared in the unit of A, the first file named.
  EXPECT_EQ(metres.out, "Note: B is in METER, A in MILLIMETER: lengths are compared in MILLIMETER\n");
  Outcome twice = Ebom({"diff", kDiff + "duplicate_guid.xml", kDiff + "duplicate_guid.xml"});
  EXPECT_EQ(twice.code, 0) << twice.err;
  // The file is compared with itself, so each side has its own note. Pairing by identifier or name
  // still finds every partner, hence the 0.
  EXPECT_EQ(twice.out, "Note: GUID g-same is carried by 2 instances of A: they are paired by identifier or name instead\n"
                       "Note: GUID g-same is carried by 2 instances of B: they are paired by identifier or name instead\n");
  // Two unrelated products are no error: the comparison is carried out, gives 1 for its changes,
  // and the first note says that the roots do not match.
  Outcome strangers = Ebom({"diff", "--format", "json", kMachine, kTrolleyA});
  EXPECT_EQ(strangers.code, 1) << strangers.err;
  EXPECT_EQ(nlohmann::json::parse(strangers.out)["notes"][0],
            "the roots have nothing in common (A: Drive Unit, B: Trolley): they are compared as two revisions of one product");
}

}  // namespace
}  // namespace hosttest

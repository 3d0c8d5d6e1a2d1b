// ebom check as a person runs it: findings, exit codes, the policy and the JSON form.
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

#include "check/TORVEBOMFindingCodes.h"
#include "tests/host/HostTestSupport.h"

namespace {

using namespace hosttest;

// Runs the check command through the Ebom helper and compares exit code, stdout and stderr with
// literal text, so a changed wording or count fails here. The exit codes rise with trouble: 0 when
// no finding counts, 1 when one does, 2 when a file cannot be read or the arguments are wrong. The
// first tests pin the code table and single findings, the later ones how codes combine over
// several files, under the policy options and in JSON. The tests share nothing but these constant
// paths, and those that write files do so in a scratch folder of their own.
const std::string kBracket = TORVEBOM_EXAMPLES "/bracket/bracket.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";
const std::string kBuilding = TORVEBOM_EXAMPLES "/building/building.xml";

// The install documents itself: the codes table from check, and the man page built
// from the help texts and that table.
TEST(EbomCheck, ListCodesAndTheManPageSayWhatEachCodeMeans) {
  Outcome run = Ebom({"check", "--list-codes"});
  EXPECT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // One line per table entry and nothing more: a heading or a wrapped line would break the count.
  EXPECT_EQ(lines.size(), TORVEBOMFindingCodes().size());
  // The severity is padded to a fixed column: "error" and four spaces here, "info" and five in
  // T205 below, nine characters both times.
  EXPECT_TRUE(run.Has("L107  error    the instance's RefLink is empty or absent: it names no document; what to do: "
                      "export again with the instance's RefLink; the instance stays unbound"))
      << run.out;
  EXPECT_TRUE(run.Has("T205  info     no placement given: the instance has no Position element, so its transform "
                      "reads as all zero; what to do: nothing when the file means none; exports that need a placement "
                      "use the identity"));
  const std::string page = torvtest::ReadBytes(TORVEBOM_MAN_PAGE);
  // The page is roff source, so the parts are macros, and the option's hyphens are written as \-
  // there, which takes a doubled backslash in C++.
  for (const char* part : {".TH EBOM 1", ".SS check", ".SS diff", ".SH FINDING CODES", "\\-\\-drop\\-missing"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
  // The newline before and the two spaces after tie the match to an entry of the table, as in
  // "\nL107  "; a code merely mentioned inside a sentence does not satisfy it.
  for (const TORVEBOMFindingCode& code : TORVEBOMFindingCodes())
    EXPECT_NE(page.find(std::string("\n") + code.code + "  "), std::string::npos) << code.code;
}

// An instance whose RefLink is empty or absent names no document: an error of check,
// counted as unresolved, as bom lists it apart.
TEST(EbomCheck, AnEmptyOrAbsentRefLinkIsAnErrorCountedAsUnresolved) {
  const std::string file = TORVEBOM_TEST_DATA "/check/reflink_empty_or_absent.xml";
  Outcome run = Ebom({"check", file});
  EXPECT_EQ(run.code, 1);
  // The whole output is compared, so the order of the findings is fixed too and nothing else may
  // be printed. The empty and the absent RefLink give the same words and both count among the 2
  // unresolved.
  EXPECT_EQ(run.out, file + ": 2 instances, 0 linked to a document, 2 unresolved; 1 documents, 0 references, 0 of 0 "
                            "representations bound to a shape document\n"
                            "  not registered: T/Empty.1: the instance has no RefLink id, empty or absent: it names no "
                            "document [L107]\n"
                            "  not registered: T/None.1: the instance has no RefLink id, empty or absent: it names no "
                            "document [L107]\n");
  // The same file is no failure for bom, which exits with 0. Both streams are joined because the
  // test leaves open which of them carries the notice.
  Outcome bom = Ebom({"bom", "--view", "flat", file});
  EXPECT_EQ(bom.code, 0);
  const std::string shown = bom.out + bom.err;
  EXPECT_NE(shown.find("unresolved, listed apart: T/Empty.1 (RefLink \"\")"), std::string::npos) << shown;
  EXPECT_NE(shown.find("unresolved, listed apart: T/None.1 (RefLink \"\")"), std::string::npos) << shown;
}

TEST(EbomCheck, ReportsMissingComponentsWithExitCodeOne) {
  Outcome clean = Ebom({"check", kBracket});
  EXPECT_EQ(clean.code, 0);
  // A file without findings still prints one line, its summary.
  EXPECT_EQ(Lines(clean.out).size(), 1u);

  Outcome machine = Ebom({"check", "--drop-missing", kMachine});
  EXPECT_EQ(machine.code, 1);
  EXPECT_TRUE(machine.Has("  dropped: Drive Unit/Encoder.1: document \"Encoder\" is marked missing (" +
                          std::string(TORVEBOM_EXAMPLES) + "/machine/parts/encoder_e50.prt) [L101]"));
  EXPECT_TRUE(machine.Has("  dropped: Drive Unit/CableGland.1: document \"CableGland\": file not found: " +
                          std::string(TORVEBOM_EXAMPLES) + "/machine/parts/cable_gland_m20.prt [L102]"));

  // Without --drop-missing the two instances stay in the structure and the wording changes from
  // dropped to kept as missing, but they remain errors, so the code is 1 as before.
  Outcome kept = Ebom({"check", kMachine});
  EXPECT_EQ(kept.code, 1);
  EXPECT_NE(kept.out.find("  kept as missing: Drive Unit/Encoder.1: "), std::string::npos);
  EXPECT_NE(kept.out.find(": 12 instances (2 kept as missing), "), std::string::npos) << kept.out;

  ScratchFolder scratch;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the command runs. Only its name matters for the search, not its content.
  std::ofstream(scratch / "cable_gland_m20.prt") << "x";
  Outcome found = Ebom({"check", "--search-path", scratch.Path(), kMachine});
  EXPECT_NE(found.out.find("; a file of that name is at " + scratch / "cable_gland_m20.prt"), std::string::npos);
}

TEST(EbomCheck, ChecksEveryFileAndEndsWithTheWorstExitCode) {
  ScratchFolder scratch;
  // The unreadable file stands second on purpose: the findings of the two files after it show that
  // the run goes on past it.
  Outcome run = Ebom({"check", "--drop-missing", kBracket, scratch / "none.xml", kMachine,
                      TORVEBOM_TEST_DATA "/host/pruning_cases.xml"});
  // The unreadable file's 2 outweighs the 1 of the files with problems, although those come later.
  // Of the four, the bracket is clean, the machine and the pruning cases have problems and one is
  // not readable.
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "ebom: cannot read " + scratch / "none.xml" + ": No such file or directory\n");
  EXPECT_TRUE(run.Has("4 files checked: 2 with problems, 1 not readable"));
  EXPECT_NE(run.out.find("  not registered: Pruning/Unknown.1: RefLink \"Nobody\" names no registered document or "
                         "reference [L105]"),
            std::string::npos);
  EXPECT_NE(run.out.find("  dropped: Pruning/Emptied.1/Absent.3: "), std::string::npos);
}

TEST(EbomCheck, ASecondRootIsAProblemFound) {
  const std::string file = TORVEBOM_TEST_DATA "/reader/second_root.xml";
  Outcome run = Ebom({"check", file});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.Has("  replaced root: the Root element at line 16 replaced the root assembly read before it "
                      "(3 instances dropped) [S304]"))
      << run.out;
  // The clean bracket comes last, so its 0 must not replace the 1 already reached.
  Outcome two = Ebom({"check", file, kBracket});
  EXPECT_EQ(two.code, 1);
  EXPECT_NE(two.out.find("  replaced root: the Root element at line 16"), std::string::npos) << two.out;
}

TEST(EbomCheck, WarnsAboutTransformsACadSystemWouldRefuse) {
  // Its child has no RefLink: that is the error (L107); the transform is a warning.
  Outcome run = Ebom({"check", TORVEBOM_TEST_DATA "/reader/number_overflow.xml"});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.Has("  not registered: Numbers/Numbers.1: the instance has no RefLink id, empty or absent: it "
                      "names no document [L107]"));
  EXPECT_TRUE(run.Has("  warning: Numbers/Numbers.1: transform value V1 is not finite (inf) [T201]"));
}

TEST(EbomCheck, ControlCharactersInNamesStayOnTheirLine) {
  ScratchFolder scratch;
  // The line feed, tab and carriage return are written as character references because an XML
  // parser turns the bare characters in an attribute into spaces; as references they reach the
  // name unchanged.
  std::ofstream(scratch / "hostile.xml")
      << "<E-BOM Version=\"0.2\"><Document Name=\"F\" Identifier=\"f.asm\" FilePath=\"f.asm\"><Exposition "
         "Version=\"0.2\"><Structure><Root Name=\"F\" Identifier=\"F\" Unit=\"MILLIMETER\"><Child "
         "Name=\"Bad&#10;&#9;Name\"><RefLink Id=\"No&#13;body\"/></Child></Root></Structure></Exposition>"
         "</Document></E-BOM>";
  Outcome run = Ebom({"check", scratch / "hostile.xml"});
  EXPECT_EQ(run.code, 1);
  // The doubled backslashes stand for a visible backslash and letter in the output, so the finding
  // stays on one line whatever the name holds.
  EXPECT_TRUE(run.Has("  not registered: F/Bad\\n\\tName: RefLink \"No\\rbody\" names no registered document or "
                      "reference [L105]"))
      << run.out;
}

TEST(EbomCheck, ExitCodesFollowTheFindingsAndThePolicy) {
  const std::string machine = kMachine;  // two errors (L103, L104 as kept) and a warning (R601)
  const std::string spread = TORVEBOM_TEST_DATA "/check/duplicate_file_identifier.xml";  // one info (S302)
  const std::string mirrored = TORVEBOM_TEST_DATA "/reader/number_overflow.xml";        // L107 and warnings
  struct Case {
    std::vector<std::string> arguments;
    int code;
  };
  // The machine cases peel the findings off one by one: without L103 there is still L104, so 1;
  // without both only the warning R601 is left, so 0; --strict makes that warning count, so 1;
  // ignoring it as well gives 0. With --drop-missing the codes to ignore are L101 and L102
  // instead. An info such as S302 does not count even under --strict, only when --fail-on names
  // it. The last three are wrong arguments: an unknown code, one code both failed on and ignored,
  // an unknown format.
  const Case kCases[] = {
      {{kBracket}, 0},
      {{"--strict", kBracket}, 0},
      {{machine}, 1},
      {{"--ignore", "L103", machine}, 1},
      {{"--ignore", "L103", "--ignore", "L104", machine}, 0},
      {{"--ignore", "L101", "--ignore", "L102", "--drop-missing", machine}, 0},
      {{"--ignore", "L103", "--ignore", "L104", "--strict", machine}, 1},
      {{"--ignore", "L103", "--ignore", "L104", "--ignore", "R601", "--strict", machine}, 0},
      {{mirrored}, 1},
      {{"--ignore", "L107", mirrored}, 0},
      {{"--strict", "--ignore", "L107", mirrored}, 1},
      {{"--strict", "--ignore", "L107", "--ignore", "T201", mirrored}, 0},
      {{spread}, 0},
      {{"--strict", spread}, 0},
      {{"--fail-on", "S302", spread}, 1},
      {{"--fail-on", "S302", kBracket}, 0},
      {{"--fail-on", "X999", kBracket}, 2},
      {{"--fail-on", "S302", "--ignore", "S302", spread}, 2},
      {{"--format", "yaml", kBracket}, 2},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> arguments{"check"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    Outcome run = Ebom(arguments);
    // The arguments are joined for the failure message, which would otherwise not tell which case
    // of the table failed.
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    EXPECT_EQ(run.code, c.code) << shown << run.err;
    if (c.code == 2) {
      EXPECT_EQ(Lines(run.err).size(), 1u) << shown;
    }
  }
  // Ignoring a code also takes its findings out of the output, not only out of the exit code.
  Outcome ignored = Ebom({"check", "--ignore", "R601", machine});
  EXPECT_EQ(ignored.out.find("[R601]"), std::string::npos);
  Outcome unknown = Ebom({"check", "--fail-on", "X999", kBracket});
  EXPECT_EQ(unknown.err, "ebom: --fail-on names \"X999\", which is no finding code (see ebom check --list-codes)\n");
}

// The JSON form as the README describes it: one object per file and line, with the
// keys of its table and nothing else.
TEST(EbomCheck, JsonFormIsOneObjectPerFile) {
  ScratchFolder scratch;
  Outcome run = Ebom({"check", "--format", "json", "--ignore", "R601", "--drop-missing", kMachine, kBracket,
                      scratch / "none.xml"});
  EXPECT_EQ(run.code, 2);
  const std::vector<std::string> lines = Lines(run.out);
  // An assertion that ends the test, because the lines are indexed below. They follow the order of
  // the arguments, and the unreadable file has its line too.
  ASSERT_EQ(lines.size(), 3u);
  const nlohmann::json machine = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(machine["file"], kMachine);
  // The comparison covers the whole object but not the order of its keys: a key added or missing
  // fails. With R601 ignored no warning is counted, so the 2 problems are the 2 errors.
  EXPECT_EQ(machine["counts"], nlohmann::json::parse(R"({"instances":12,"removed":2,"linked":12,"unresolved":0,"documents":12,
      "references":11,"representations":11,"boundRepresentations":11,"errors":2,"warnings":0,"infos":0,"problems":2})"));
  ASSERT_EQ(machine["findings"].size(), 2u);
  const nlohmann::json encoder{
      {"code", "L101"},
      {"severity", "error"},
      {"path", "Drive Unit/Encoder.1"},
      {"document", "Encoder"},
      {"text", "document \"Encoder\" is marked missing (" + std::string(TORVEBOM_EXAMPLES) +
                   "/machine/parts/encoder_e50.prt)"}};
  EXPECT_EQ(machine["findings"][0], encoder);
  // The three keys are file, counts and findings; a fourth would fail here.
  EXPECT_EQ(machine.size(), 3u);
  const nlohmann::json bracket = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(bracket["findings"], nlohmann::json::array());
  EXPECT_EQ(bracket["counts"]["problems"], 0);
  const nlohmann::json failed = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(failed["file"], scratch / "none.xml");
  EXPECT_EQ(failed["error"], "cannot read " + scratch / "none.xml" + ": No such file or directory");
  // An unreadable file has only file and error, without counts or findings. The error text is the
  // one stderr shows, less its "ebom: " prefix.
  EXPECT_EQ(failed.size(), 2u);
}

}  // namespace

// The ebom binary as a person runs it: bad use answered with one line and no harm
// done, and help for every subcommand.
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

#include "tests/host/HostTestSupport.h"

namespace {

using namespace hosttest;

const std::string kBracket = TORVEBOM_EXAMPLES "/bracket/bracket.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";
const std::string kBuilding = TORVEBOM_EXAMPLES "/building/building.xml";

// Messages in the user's words: option bounds, an external entity, an entity bomb, a
// namespaced E-BOM root.
TEST(EbomMessages, SayWhatIsWrongInAUsersWords) {
  const std::string data = TORVEBOM_TEST_DATA "/reader/";
  struct Case {
    std::vector<std::string> arguments;
    int code;
    // Compared whole, line end included, so one more line on stderr fails the row; BadUse below
    // compares only a start.
    std::string line;  // stderr, whole
  };
  // The bounds differ: --jobs starts at 1, --depth at 0, and --timeout takes only what is above 0.
  // An unread external entity is a warning with exit code 0, while an entity bomb and a namespaced
  // root end with 2.
  const Case cases[] = {
      {{"check", "--jobs", "0", kBracket}, 2, "ebom: --jobs must be at least 1 (see ebom --help)\n"},
      {{"check", "--jobs", "many", kBracket}, 2, "ebom: --jobs must be a number (see ebom --help)\n"},
      {{"check", "--timeout", "0", kBracket}, 2, "ebom: --timeout must be more than 0 (see ebom --help)\n"},
      {{"show", "--depth", "-1", kBracket}, 2, "ebom: --depth must be at least 0 (see ebom --help)\n"},
      {{"show", data + "external_entity.xml"}, 0, "ebom: warning: external entity \"secret.txt\" not read (line 14, column 5)\n"},
      {{"show", data + "entity_bomb.xml"}, 2,
       "ebom: cannot read " + data + "entity_bomb.xml: refused: entity expansion beyond the safe limit (line 21, column 1)\n"},
      {{"show", data + "namespaced_root.xml"}, 2,
       "ebom: " + data + "namespaced_root.xml: not an E-BOM file: the E-BOM element is in a namespace (ns0); E-BOM "
                          "files use none\n"},
  };
  for (const Case& c : cases) {
    Outcome run = Ebom(c.arguments);
    EXPECT_EQ(run.code, c.code) << c.arguments[1];
    EXPECT_EQ(run.err, c.line);
  }
}

// One wrong call and how its answer begins. The placeholders stand for paths known only once the
// scratch folder exists, and are filled in both in the arguments and in the expected text.
struct BadUse {
  const char* title;
  std::vector<std::string> arguments;  // "IN" is the input file, "@" the scratch folder
  const char* error;                   // the start of the one line on stderr
};

TEST(EbomBadUse, AnswersWithOneLineAndLeavesTheInputAlone) {
  ScratchFolder scratch;
  // The runs work on a copy, so a convert that did overwrite its input would not damage the
  // example itself.
  const std::string folder = scratch.Copy(TORVEBOM_EXAMPLES "/bracket", "bracket");
  const std::string input = folder + "/bracket.xml";
  // A second name for the same file: comparing the two paths as text would not show that the
  // output is the input.
  std::filesystem::create_symlink(input, scratch / "link.xml");
  // Serves twice: as an input whose name lacks .xml, and as a file in the place of a folder in
  // @/plain/out.xml. The temporary stream closes the file at the end of the statement, before the
  // runs start.
  std::ofstream(scratch / "plain") << "x";
  const BadUse cases[] = {
      {"missing file", {"show", "@/none.xml"}, "ebom: cannot read @/none.xml: No such file or directory"},
      {"a folder", {"json", "@"}, "ebom: cannot read @: it is a folder, not an E-BOM file"},
      {"not an E-BOM name", {"dot", "@/plain"}, "ebom: cannot read @/plain: an E-BOM file's name ends in .xml"},
      {"output in a missing folder", {"convert", "IN", "@/no/out.xml"},
       "ebom: cannot write @/no/out.xml: the folder @/no does not exist"},
      {"output not named .xml", {"convert", "IN", "@/out.txt"},
       "ebom: refusing to write @/out.txt: an E-BOM file's name ends in .xml, a STEP file's in .stp or .step"},
      {"output named .xml.bak", {"convert", "IN", "@/out.xml.bak"}, "ebom: refusing to write @/out.xml.bak"},
      {"output below a file", {"convert", "IN", "@/plain/out.xml"}, "ebom: cannot write @/plain/out.xml: Not a"},
      {"output is a folder", {"convert", "IN", "@"}, "ebom: cannot write @: it is a folder"},
      {"output equal to the input", {"convert", "IN", "IN"}, "ebom: refusing to write IN: it is the input file"},
      {"output linked to the input", {"convert", "IN", "@/link.xml"}, "ebom: refusing to write @/link.xml"},
      {"unknown subcommand", {"frob", "IN"}, "ebom: unknown subcommand \"frob\""},
      {"no subcommand", {}, "ebom: A subcommand is required"},
      {"no file", {"show"}, "ebom: FILE is required"},
      {"unknown option", {"show", "--colour", "IN"}, "ebom: The following argument was not expected: --colour"},
      {"unknown unit", {"show", "--unit", "furlong", "IN"}, "ebom: unknown unit \"furlong\""},
      {"negative depth", {"show", "--depth", "-1", "IN"}, "ebom: --depth"},
  };
  // Kept to show after the runs that the input was not rewritten even with the same bytes: the
  // modification times are compared down to the nanosecond.
  struct stat before;
  ASSERT_EQ(stat(input.c_str(), &before), 0);
  const std::string bytes = ReadBytes(input);
  for (const BadUse& c : cases) {
    std::vector<std::string> arguments;
    auto fill = [&](std::string text) {
      for (std::size_t at; (at = text.find("IN")) != std::string::npos;) text.replace(at, 2, input);
      // In an argument @ counts only at the start: @/out.txt becomes the scratch path followed by
      // /out.txt. The expected text can have it in mid-sentence, and twice in the missing-folder
      // row, hence the loop over it further down.
      if (!text.empty() && text[0] == '@') text.replace(0, 1, scratch.Path());
      return text;
    };
    for (const std::string& argument : c.arguments) arguments.push_back(fill(argument));
    Outcome run = Ebom(arguments);
    EXPECT_EQ(run.code, 2) << c.title;
    EXPECT_EQ(run.out, "") << c.title;
    std::vector<std::string> lines = Lines(run.err);
    // Ends the test on a wrong count, so that lines[0] exists below; a usage text after the
    // message would fail here.
    ASSERT_EQ(lines.size(), 1u) << c.title << ": " << run.err;
    std::string expected = c.error;
    for (std::size_t at; (at = expected.find("IN")) != std::string::npos;) expected.replace(at, 2, input);
    for (std::size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, scratch.Path());
    // Matches at position 0 only: the expected text must begin the line, while its end, such as
    // the rest of a system error, stays free.
    EXPECT_EQ(lines[0].rfind(expected, 0), 0u) << c.title << ": " << lines[0];
  }
  struct stat after;
  ASSERT_EQ(stat(input.c_str(), &after), 0);
  EXPECT_EQ(ReadBytes(input), bytes);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // The count is that of the entries in the copied bracket folder, so it changes with the example.
  // The link and the plain file lie one level up and do not count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3) << "nothing was written beside it";
}

TEST(EbomBadUse, AFileThatIsNoWellFormedEBOMEndsWithExitCodeTwo) {
  Outcome run = Ebom({"show", TORVEBOM_TEST_DATA "/reader/not_well_formed.xml"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "ebom: cannot read " TORVEBOM_TEST_DATA
                     "/reader/not_well_formed.xml: it is not a well-formed E-BOM file: parsing stopped at line 11, "
                     "column 3 (mismatched tag)\n");
  ScratchFolder scratch;
  std::ofstream(scratch / "parts_only.xml")
      << "<E-BOM>\n<Document Name=\"Plate\" Identifier=\"Plate\" FilePath=\"plate.prt\"/>\n</E-BOM>\n";
  Outcome rootless = Ebom({"show", scratch / "parts_only.xml"});
  EXPECT_EQ(rootless.code, 2);
  // Only the last line is compared, so other messages may come before it.
  EXPECT_EQ(Lines(rootless.err).back(), "ebom: cannot read " + scratch / "parts_only.xml" + ": it has no root assembly");
  Outcome empty = Ebom({"json", TORVEBOM_TEST_DATA "/reader/no_ebom_element.xml"});
  EXPECT_EQ(empty.code, 2);
  EXPECT_EQ(empty.err, "ebom: " TORVEBOM_TEST_DATA
                       "/reader/no_ebom_element.xml: not an E-BOM file: well-formed XML without an E-BOM element\n");
}

TEST(EbomBadUse, OutputThatCannotBeWrittenIsAnError) {
  // The second argument is where the output goes. Every write to /dev/full fails with ENOSPC, and
  // the run must report that rather than pass a cut output off as complete.
  Outcome run = Ebom({"json", kMachine}, "/dev/full");
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "ebom: cannot write the output: No space left on device\n");
}

TEST(EbomHelp, EverySubcommandAnswersHelp) {
  // A new subcommand belongs in both lists: here for its own help, below for the general one.
  for (const char* command : {"show", "json", "check", "convert", "dot", "bench"}) {
    Outcome run = Ebom({command, "--help"});
    EXPECT_EQ(run.code, 0) << command;
    EXPECT_NE(run.out.find(std::string("Usage: ebom ") + command), std::string::npos) << command;
    EXPECT_NE(run.out.find("--keep-missing"), std::string::npos) << command;
  }
  Outcome run = Ebom({"--help"});
  EXPECT_EQ(run.code, 0);
  for (const char* command : {"show", "json", "check", "convert", "dot", "bench"})
    EXPECT_NE(run.out.find(std::string("  ") + command), std::string::npos) << command;
}

}  // namespace

// ebom convert as a person runs it: a written file that converts to the same bytes.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/host/HostTestSupport.h"

namespace {

using namespace hosttest;

// Runs the commands that write an output file and looks at what they leave behind: the bytes, the
// messages and the other entries of the folder. The first two tests go through the Ebom helper,
// which returns when the run is over. The last starts the program itself with fork and execv,
// because it needs the process id to send a signal in the middle of the write. All of them write
// into a scratch folder.
const std::string kBracket = TORVEBOM_EXAMPLES "/bracket/bracket.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";
const std::string kBuilding = TORVEBOM_EXAMPLES "/building/building.xml";

TEST(EbomConvert, WritesAFileThatConvertsToTheSameBytes) {
  ScratchFolder scratch;
  // The outputs are written beside the input, so the test works on a copy of the example folder.
  const std::string folder = scratch.Copy(TORVEBOM_EXAMPLES "/bracket", "bracket");
  Outcome once = Ebom({"convert", folder + "/bracket.xml", folder + "/once.xml"});
  ASSERT_EQ(once.code, 0) << once.err;
  EXPECT_EQ(once.out, "");
  EXPECT_EQ(once.err, "");
  Outcome twice = Ebom({"convert", folder + "/once.xml", folder + "/twice.xml"});
  ASSERT_EQ(twice.code, 0) << twice.err;
  EXPECT_EQ(ReadBytes(folder + "/once.xml"), ReadBytes(folder + "/twice.xml"));
  // The example is already in the form that convert writes, so even the first pass changes no
  // byte.
  EXPECT_EQ(ReadBytes(folder + "/once.xml"), ReadBytes(kBracket));
  // Only the two outputs were added: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 5);

  // This run has to come after the entries were counted, since it adds one more file to the
  // folder.
  Outcome metres = Ebom({"convert", "--unit", "METER", folder + "/bracket.xml", folder + "/metres.xml"});
  ASSERT_EQ(metres.code, 0) << metres.err;
  const std::string text = ReadBytes(folder + "/metres.xml");
  EXPECT_NE(text.find("<Root Name=\"Bracket\" Identifier=\"Bracket\" Unit=\"METER\">"), std::string::npos);
  // A length of 100 in millimetres becomes 0.1 in metres, written with 15 decimals and padded on
  // the left.
  EXPECT_NE(text.find("<T1>           0.100000000000000</T1>"), std::string::npos);
}

TEST(EbomConvert, VerbosityDecidesWhichOfTheLibrarysMessagesAreShown) {
  ScratchFolder scratch;
  const std::string folder = scratch.Copy(TORVEBOM_TEST_DATA "/reader", "reader");
  const std::string noUnit = folder + "/root_without_unit.xml";
  // The Root carries no Unit, which is what sets off the warning tested here.
  std::ofstream(noUnit) << "<E-BOM>\n<Document Name=\"A\" Identifier=\"a\" FilePath=\"a.asm\">\n<Structure>\n"
                           "<Root Name=\"A\"><Child Name=\"B\"/></Root>\n</Structure>\n</Document>\n</E-BOM>\n";
  Outcome normal = Ebom({"convert", noUnit, scratch / "out.xml"});
  EXPECT_EQ(normal.code, 0);
  // Fired by both prescans of the header and by the load; shown once.
  EXPECT_EQ(normal.err, "ebom: warning: XML file does not contain unit information, assuming unit as MILLIMETER\n");
  // The prescan misses a Unit on the Root tag's second line, the load reads it: the
  // prescan's warning is not shown, the header's update is, when verbose.
  const std::string secondLine = folder + "/unit_on_second_line.xml";
  Outcome contradicted = Ebom({"convert", secondLine, scratch / "out.xml"});
  EXPECT_EQ(contradicted.code, 0);
  EXPECT_EQ(contradicted.err, "");
  Outcome twoUnits = Ebom({"show", "-v", folder + "/two_units.xml"});
  EXPECT_NE(twoUnits.err.find("ebom: info: The file's unit is METER, not INCH as the prescan found: the header "
                              "record now says METER\n"),
            std::string::npos)
      << twoUnits.err;
  // With -q even the warning is held back, while the exit code stays the same.
  Outcome quiet = Ebom({"convert", "-q", noUnit, scratch / "out.xml"});
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.err, "");
  Outcome verbose = Ebom({"convert", "-v", noUnit, scratch / "out.xml"});
  EXPECT_EQ(verbose.code, 0);
  // Only the start of the line is compared, since the locale depends on the machine.
  EXPECT_NE(verbose.err.find("ebom: info: Current Locale = "), std::string::npos);
  // The two options contradict each other, so the command refuses them together as wrong
  // arguments.
  Outcome both = Ebom({"show", "-q", "-v", noUnit});
  EXPECT_EQ(both.code, 2);
}

// A run interrupted while it writes leaves no temporary file, and the old output as it
// was: for each front end that writes a file.
TEST(EbomOutputs, AnInterruptedRunLeavesNoTemporaryFileAndTheOldOutput) {
  ScratchFolder scratch;
  std::string bytes = ReadBytes(kBracket);
  std::string children;
  // The 300000 extra instances make the write last long enough for the signal to arrive before it
  // ends.
  for (int i = 0; i < 300000; ++i)
    children += "<Child Name=\"N." + std::to_string(i) + "\"><RefLink Id=\"Nut\"/></Child>\n";
  bytes.insert(bytes.find("</Root>"), children);
  const std::string large = scratch.Write("large.xml", bytes);
  struct Case {
    const char* output;
    std::vector<std::string> words;
    int signal;
  };
  // The output path is appended as the last word, so html and bom end with -o here, while convert
  // takes it as a plain argument.
  const Case cases[] = {
      {"out.xml", {"convert", large}, SIGINT},
      {"page.html", {"html", large, "-o"}, SIGTERM},
      {"table.csv", {"bom", "--format", "csv", large, "-o"}, SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    std::filesystem::create_directory(scratch / "out");
    const std::string output = scratch / (std::string("out/") + c.output);
    // The output exists before the run, so the test can tell an untouched file from a replaced or
    // shortened one.
    scratch.Write(std::string("out/") + c.output, "old\n");
    std::vector<std::string> words{TORVEBOM_BIN_DIR "/ebom"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    words.push_back(output);
    // The pointers lead into the strings of words, which must not change from here on. execv needs
    // the null pointer at the end.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      // The child discards its output. If execv fails, it leaves through _exit with 127, so it
      // never goes on running the tests as a second copy.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // Interrupted once its temporary file is there.
    bool seen = false;
    // The temporary file is known by the leading dot of its name. The loop waits for at least
    // 20000 times 500 microseconds, about 10 seconds, before it gives up.
    for (int i = 0; i < 20000 && !seen; ++i) {
      for (const auto& entry : std::filesystem::directory_iterator(scratch / "out"))
        seen = seen || entry.path().filename().string()[0] == '.';
      if (!seen) ::usleep(500);
    }
    // This must not end the test: the child still has to be signalled and waited for.
    EXPECT_TRUE(seen) << "no temporary file was seen";
    ::kill(child, c.signal);
    // The folder is examined only after the wait, when the child can no longer change it.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The run has to die of the signal itself; cleaning up and then exiting with a code of its own
    // counts as a failure.
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), c.signal);
      EXPECT_EQ(ReadBytes(output), "old\n");
    } else {
      ADD_FAILURE() << "the run ended before the signal came (exit " << WEXITSTATUS(status) << ")";
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "out"))
      if (entry.path().filename() != c.output) left.push_back(entry.path().filename().string());
    // The message is evaluated only when the check fails, so front is not called on an empty list.
    EXPECT_TRUE(left.empty()) << left.front();
    // The next case creates the folder anew and must find nothing of this one in it.
    std::filesystem::remove_all(scratch / "out");
  }
}

}  // namespace

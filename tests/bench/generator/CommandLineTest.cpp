/*
 * Runs argument lists through BenchCommandLine and checks the verdict, the exact error text and
 * the options filled in. A table covers accepted and refused lines; a second test reads back the
 * values of a line that uses every option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BenchCommandLine.h"

namespace {

struct LineCase {
  const char* label;
  std::vector<std::string> args;
  // Decides whether --part-files exists at all: with false, the parser must call it an unknown
  // argument, even beside a valid --out.
  bool allowPartFiles;
  const char* error;  // empty when the line is accepted
};

// Puts a program name in front, so {"--out"} arrives as argc 2. The pointers borrow the strings
// inside c, and no null pointer follows the last one, so the parser has to go by argc.
bool Parse(const LineCase& c, BenchCommandLine& line) {
  std::vector<char*> argv = {const_cast<char*>("ebom-generate")};
  for (const std::string& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
  return line.Parse(static_cast<int>(argv.size()), argv.data(), c.allowPartFiles);
}

TEST(CommandLine, RefusesWhatItCannotUseWithAReason) {
  const LineCase cases[] = {
      {"all options", {"--children", "12", "--seed", "3", "--deep", "--out", "f.xml", "--part-files"}, true, ""},
      {"no options", {}, false, ""},
      {"letters as count", {"--children", "12a"}, false, "--children needs a whole number of 0 or more"},
      {"negative count", {"--children", "-1"}, false, "--children needs a whole number of 0 or more"},
      {"count out of range", {"--seed", "99999999999999999999999"}, false, "--seed needs a whole number of 0 or more"},
      {"missing count", {"--children"}, false, "--children needs a whole number of 0 or more"},
      {"missing file", {"--out"}, false, "--out needs a file name"},
      {"unknown", {"--child", "3"}, false, "unknown argument '--child'"},
      {"part files not offered", {"--out", "f.xml", "--part-files"}, false, "unknown argument '--part-files'"},
      {"part files without a file", {"--part-files"}, true,
       "--part-files needs --out FILE (the part files go beside it)"},
  };
  for (const LineCase& c : cases) {
    // A fresh object for each case, so that an error left by one line cannot show up in the next.
    BenchCommandLine line;
    EXPECT_EQ(Parse(c, line), *c.error == '\0') << c.label;
    EXPECT_EQ(line.error, c.error) << c.label;
  }
}

TEST(CommandLine, FillsTheOptions) {
  BenchCommandLine line;
  const LineCase all = {"", {"--children", "12", "--seed", "3", "--deep", "--out", "f.xml", "--part-files"}, true, ""};
  ASSERT_TRUE(Parse(all, line));
  EXPECT_EQ(line.options.children, 12u);
  EXPECT_EQ(line.options.seed, 3u);
  EXPECT_TRUE(line.options.deep);
  EXPECT_EQ(line.out, "f.xml");
  EXPECT_TRUE(line.partFiles);
}

}  // namespace

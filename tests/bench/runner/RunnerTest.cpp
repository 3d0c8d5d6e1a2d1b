/*
 * Runs small commands through BenchRunCommand and checks what it records in a BenchMeasurement:
 * exit code or signal, peak memory, times and error text. Up to the last test, each one passes a
 * command, an output path and a measurement to fill, then reads the fields back. The last fills a
 * measurement by hand and checks the line BenchFormatMeasurement makes of it. The commands are
 * named without a folder, so sh, dd, sleep and true must be on the search path.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchRunner.h"
#include "tests/support/TestFiles.h"

namespace {

// One command and how it must end. A normal exit has signal 0, while a killed command has exit
// code -1, so kill -9 gives -1 and 9.
struct ExitCase {
  const char* label;
  std::vector<std::string> command;
  int exitCode;
  int signal;
};

TEST(Runner, ReportsHowTheCommandEnded) {
  const ExitCase cases[] = {
      {"success", {"true"}, 0, 0},
      {"exit code", {"sh", "-c", "exit 3"}, 3, 0},
      {"killed", {"sh", "-c", "kill -9 $$"}, -1, 9},
  };
  for (const ExitCase& c : cases) {
    BenchMeasurement measurement;
    ASSERT_TRUE(BenchRunCommand(c.command, "", measurement)) << c.label << ": " << measurement.error;
    EXPECT_EQ(measurement.exitCode, c.exitCode) << c.label;
    EXPECT_EQ(measurement.signal, c.signal) << c.label;
    EXPECT_TRUE(measurement.error.empty()) << c.label;
  }
}

TEST(Runner, SaysWhyACommandCouldNotStart) {
  BenchMeasurement measurement;
  EXPECT_FALSE(BenchRunCommand({"no-such-bench-program"}, "", measurement));
  EXPECT_EQ(measurement.exitCode, 127);
  EXPECT_EQ(measurement.error, "cannot run no-such-bench-program: No such file or directory");
  // An empty command has no program to name, yet it fails with the same 127.
  EXPECT_FALSE(BenchRunCommand({}, "", measurement));
  EXPECT_EQ(measurement.exitCode, 127);
}

// The peak must be that of the measured child alone: a small command run after a big
// one must not inherit the big one's figure.
TEST(Runner, MeasuresThePeakMemoryOfEachChildOnItsOwn) {
  BenchMeasurement big, small;
  ASSERT_TRUE(BenchRunCommand({"dd", "if=/dev/zero", "of=/dev/null", "bs=64M", "count=1", "status=none"}, "", big));
  ASSERT_TRUE(BenchRunCommand({"true"}, "", small));
  EXPECT_EQ(big.exitCode, 0);
  // dd reads its single block into a 64 MiB buffer, 65536 KiB, so the peak must reach at least
  // 61440 KiB.
  EXPECT_GE(big.maxRssKiB, 60 * 1024);
  EXPECT_GT(small.maxRssKiB, 0);
  EXPECT_LT(small.maxRssKiB, 32 * 1024);
}

TEST(Runner, MeasuresWallTimeUntilTheChildEnds) {
  BenchMeasurement measurement;
  ASSERT_TRUE(BenchRunCommand({"sleep", "0.2"}, "", measurement));
  EXPECT_GE(measurement.wallSeconds, 0.19);
  EXPECT_LT(measurement.userSeconds + measurement.systemSeconds, measurement.wallSeconds);
}

TEST(Runner, SendsStandardOutputToTheGivenFile) {
  torvtest::ScratchFolder folder;
  std::string out = folder.File("out.txt");
  BenchMeasurement measurement;
  ASSERT_TRUE(BenchRunCommand({"sh", "-c", "echo result line"}, out, measurement));
  std::ifstream in(out);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "result line\n");
  // An output path in a folder that does not exist counts as a failed start: the call returns
  // false, and the error names the command, not the file.
  EXPECT_FALSE(BenchRunCommand({"true"}, folder.File("missing/out.txt"), measurement));
  EXPECT_EQ(measurement.error, "cannot run true: No such file or directory");
}

TEST(Runner, FormatsOneMachineReadableLine) {
  BenchMeasurement measurement;
  measurement.wallSeconds = 1.5;
  measurement.userSeconds = 1.25;
  measurement.systemSeconds = 0.125;
  measurement.maxRssKiB = 2048;
  measurement.exitCode = 0;
  EXPECT_EQ(BenchFormatMeasurement(measurement),
            "bench-run wall_s=1.500000 user_s=1.250000 sys_s=0.125000 maxrss_kib=2048 exit=0 signal=0");
}

}  // namespace

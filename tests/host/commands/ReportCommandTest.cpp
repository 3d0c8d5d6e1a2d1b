// ebom report as a person runs it: records of batch runs merged into counts, findings
// by code and the slowest files; a file recorded twice refuses the merge.
#include <fstream>

#include "tests/host/HostTestSupport.h"

namespace {

using namespace hosttest;

// One batch record on one line, as a record file holds it. The raw strings are joined by the
// compiler and add no line break.
const char* const kOk =
    R"({"path":"a.xml","command":"check","status":"ok","exitCode":0,"size":1,"mtimeNs":1,"seconds":0.5,)"
    R"("peakBytes":1,"summary":{},"findings":[]})";
// The slower record, with exit code 1 and one L101 finding; the expected counts and the order of
// the slowest files follow from these values.
const char* const kProblems =
    R"({"path":"b.xml","command":"check","status":"problems","exitCode":1,"size":1,"mtimeNs":1,"seconds":1.25,)"
    R"("peakBytes":1,"summary":{},"findings":[{"code":"L101"}]})";

TEST(ReportCommand, MergesRecordsAndEndsWithTheWorstStatus) {
  ScratchFolder scratch;
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // command reads it.
  std::ofstream(scratch / "run.jsonl") << kOk << "\n" << kProblems << "\nnot a record\n";
  const Outcome run = Ebom({"report", scratch / "run.jsonl"});
  // The worst of the exit codes 0 and 1. The unreadable third line is skipped with a message and
  // does not raise it.
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(run.out,
            "2 files in 1 record file(s): 1 ok, 1 problems, 0 failed, 0 timeout, 0 crashed\n"
            "findings by code:\n  L101: 1\n"
            "slowest:\n  1.250 s  b.xml\n  0.500 s  a.xml\n");
  EXPECT_EQ(run.err, "ebom: " + scratch / "run.jsonl" + " line 3 is not a batch record; skipped\n");
}

TEST(ReportCommand, AFileRecordedTwiceRefusesTheMerge) {
  ScratchFolder scratch;
  std::ofstream(scratch / "one.jsonl") << kOk << "\n";
  std::ofstream(scratch / "two.jsonl") << kOk << "\n";
  // Both records are identical, and that is still refused: a.xml would be counted twice.
  const Outcome run = Ebom({"report", scratch / "one.jsonl", scratch / "two.jsonl"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "ebom: refusing to merge: a.xml is recorded twice (" + scratch / "one.jsonl" + " line 1, " +
                         scratch / "two.jsonl" + " line 1)\n");
}

}  // namespace

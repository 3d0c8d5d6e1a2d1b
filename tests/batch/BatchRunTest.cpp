// The batch road survives its worst files: every file ends as one record, in input
// order, whatever the file or its worker did; resume, shards and the merge of shards.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "host/batch/BatchFileList.h"
#include "host/batch/BatchRun.h"
#include "tests/host/HostTestSupport.h"

namespace {

using namespace hosttest;
using ebomhost::BatchRun;
using ebomhost::BatchSettings;
using Json = nlohmann::json;

// Batches are run here in two ways and judged mainly by the JSON lines they leave. RunStandIn
// calls BatchRun in this process with a worker that misbehaves by file name, while the other runs
// pass command-line words to ebom and look at its exit code and output too. The helpers build
// copies and lists as input and turn a records file back into paths that can be compared with that
// input. The resume and report tests feed the records of one run into the next, so their runs
// depend on the order they stand in.
const std::string kBracket = TORVEBOM_EXAMPLES "/bracket/bracket.xml";

// Json::parse throws on a half-written line, so this needs a file whose lines are all whole. Where
// a run is killed in the middle of writing, the test counts with Lines instead.
std::vector<Json> Records(const std::string& path) {
  std::vector<Json> records;
  for (const std::string& line : Lines(ReadBytes(path))) records.push_back(Json::parse(line));
  return records;
}

// Order and duplicates are kept, so comparing the result with the input list checks order,
// completeness and single recording at once.
std::vector<std::string> PathsOf(const std::vector<Json>& records) {
  std::vector<std::string> paths;
  for (const Json& record : records) paths.push_back(record["path"]);
  return paths;
}

// `count` copies of the bracket, named f000.xml, f001.xml, ...
std::vector<std::string> Generate(const ScratchFolder& scratch, int count) {
  const std::string bytes = ReadBytes(kBracket);
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%03d.xml", i);
    // Only the XML is copied, without the part files it refers to. A readable copy therefore ends
    // as "problems", and a run over such copies is expected to exit with 1, not 0.
    files.push_back(scratch.Write(name, bytes));
  }
  return files;
}

// Each path ends with a line break, so a name that itself contains one cannot go through this
// list; the test with NUL separators builds its own.
std::string WriteList(const ScratchFolder& scratch, const std::vector<std::string>& files) {
  std::string text;
  for (const std::string& file : files) text += file + "\n";
  return scratch.Write("list", text);
}

// The timeout is in seconds and is set on a copy, so the caller's settings stay as they were. A
// caller that must let the 0.3 s "slow" file finish passes 0. The kill signal can be replaced by
// one that the worker survives.
ebomhost::ExitCode RunStandIn(const BatchSettings& settings, double timeout, int killSignal = SIGKILL) {
  ebomhost::BatchPool::Settings pool;
  pool.program = TORVEBOM_STAND_IN_WORKER;
  pool.workerArgv = {"stand-in"};
  pool.killGrace = 0.5;
  pool.killSignal = killSignal;
  BatchSettings withTimeout = settings;
  withTimeout.timeout = timeout;
  return BatchRun::Run("check", withTimeout, pool);
}

TEST(BatchRun, HangsCrashesAndKillsCostOneFileEach) {
  ScratchFolder scratch;
  BatchSettings settings;
  settings.files = {"a.xml", "hang.xml", "b.xml", "abort.xml", "problem.xml", "killed.xml", "fail.xml", "c.xml"};
  settings.jobs = 3;
  settings.jsonl = scratch / "out.jsonl";
  // One problem file alone would give the milder kProblemFound; files that failed, crashed or ran
  // out of time raise the code of the whole run.
  EXPECT_EQ(RunStandIn(settings, 0.5), ebomhost::ExitCode::kUsageOrInput);
  std::vector<Json> records = Records(settings.jsonl);
  // With three jobs, b.xml can be done while hang.xml still uses up its 0.5 s, so equality with
  // the input list shows that records are put back in input order. The indexes used below rely on
  // it, which is why this is an ASSERT.
  ASSERT_EQ(PathsOf(records), settings.files);
  const std::map<std::string, std::string> expected{{"a.xml", "ok"},        {"hang.xml", "timeout"},
                                                    {"b.xml", "ok"},        {"abort.xml", "crashed"},
                                                    {"problem.xml", "problems"}, {"killed.xml", "crashed"},
                                                    {"fail.xml", "failed"}, {"c.xml", "ok"}};
  for (const Json& record : records) {
    const std::string path = record["path"];
    EXPECT_EQ(record["status"], expected.at(path)) << path;
  }
  // The worker counts the characters of the file name: "a.xml" has 5.
  EXPECT_EQ(records[0]["summary"]["letters"], 5);
  EXPECT_EQ(records[0]["exitCode"], 0);
  EXPECT_EQ(records[1]["error"], "no result within 0.5 s");
  // abort() ends the worker by SIGABRT, which is 6 on Linux; the "killed" file raises SIGKILL,
  // which is 9.
  EXPECT_NE(records[3]["error"].get<std::string>().find("signal 6"), std::string::npos);
  EXPECT_NE(records[5]["error"].get<std::string>().find("signal 9"), std::string::npos);
  // The worker wrote this to stderr with "ebom: " in front; the record keeps the message without
  // that prefix.
  EXPECT_EQ(records[6]["error"], "cannot read fail.xml: on purpose");
}

TEST(BatchRun, OutputWaitingForASlowFileIsSetAsideAndComesBackInOrder) {
  ScratchFolder scratch;
  BatchSettings settings;
  // The first file in the list takes 0.3 s, so whatever the other two workers finish in that time
  // has to wait behind it.
  settings.files = {"slow.xml"};
  std::string expected = "read slow.xml\n";
  for (int i = 0; i < 40; ++i) {
    settings.files.push_back("a" + std::to_string(i) + ".xml");
    expected += "read " + settings.files.back() + "\n";
  }
  settings.jobs = 3;
  // "read a0.xml" with its line break is 12 bytes and "read a10.xml" is 13, so the 40 fast files
  // print 10 * 12 + 30 * 13 = 510 bytes. Five of the short lines make 60 bytes; a sixth would pass
  // the limit of 64.
  settings.holdBytes = 64;  // a few lines in memory, the rest in the temporary file
  settings.jsonl = scratch / "out.jsonl";
  // The batch runs inside the test process, so its stdout has to be captured around the call and
  // the capture ended before the checks.
  testing::internal::CaptureStdout();
  const ebomhost::ExitCode code = RunStandIn(settings, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, ebomhost::ExitCode::kOk);
  // Only the beginning is compared; text printed after the files' own lines is not judged here.
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  EXPECT_EQ(PathsOf(Records(settings.jsonl)), settings.files);
}

TEST(BatchRun, AFailedRecordWriteStopsTheRunWithASummary) {
  // /dev/full can be opened, but writing to it fails with ENOSPC, so the error comes with a record
  // and not at the start of the run. With one job the bracket comes first: it still counts as
  // checked though its record could not be written, and the machine file does not count.
  Outcome run = Ebom({"check", "-q", kBracket, TORVEBOM_EXAMPLES "/machine/machine.xml", "--jobs", "1",
                      "--jsonl", "/dev/full"});
  EXPECT_EQ(run.code, 2) << run.err;
  EXPECT_NE(run.err.find("ebom: cannot write /dev/full: No space left on device; the run stopped after 1 of 2 files\n"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(run.Has("1 files checked: 0 with problems")) << run.out;
}

// A long list as lists come: duplicates, empty lines and missing files. Each file is
// read once and recorded once; the duplicates are said and cost nothing.
TEST(BatchRun, AHundredThousandEntryListGivesOneRecordPerFile) {
  ScratchFolder scratch;
  const std::vector<std::string> files = Generate(scratch, 500);
  std::string list;
  std::set<std::string> unique;
  for (int i = 0; i < 100000; ++i) {
    if (i % 5 == 0) {
      list += "\n";
    } else if (i % 10 == 1) {
      // The number in the name makes each missing file a different one, 10000 in all.
      const std::string missing = scratch / ("missing-" + std::to_string(i) + ".xml");
      unique.insert(missing);
      list += missing + "\n";
    } else {
      // 500 is a multiple of 10, so a copy's last digit is that of i, and the copies ending in 0,
      // 1 or 5 do not come up here. The 70000 entries of this branch thus name 350 files, 200
      // times each.
      const std::string& file = files[static_cast<std::size_t>(i) % files.size()];
      unique.insert(file);
      list += file + "\n";
    }
  }
  const std::string listFile = scratch.Write("list", list);
  Outcome run = Ebom({"check", "-q", "--files-from", listFile, "--jobs", "2", "--jsonl", scratch / "out.jsonl"});
  EXPECT_EQ(run.code, 2);
  const std::vector<Json> records = Records(scratch / "out.jsonl");
  const std::vector<std::string> paths = PathsOf(records);
  // Equal sets show that no file is lost or invented; the equal count after it shows that none is
  // recorded twice.
  EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), unique);
  EXPECT_EQ(paths.size(), unique.size());
  // The set holds 350 copies and 10000 missing files, so the line must read 10350 files checked,
  // 350 with problems.
  EXPECT_TRUE(run.Has(std::to_string(unique.size()) + " files checked: " + std::to_string(unique.size() - 10000) +
                      " with problems, 10000 not readable"))
      << run.out;
}

// The parent killed while it writes its records, then resumed, once more killed during
// the resume and resumed again: exactly one record per file at the end.
TEST(BatchRun, AParentKilledWhileItWritesIsResumedToOneRecordPerFile) {
  ScratchFolder scratch;
  const std::vector<std::string> files = Generate(scratch, 400);
  const std::string list = WriteList(scratch, files);
  const std::string jsonl = scratch / "out.jsonl";
  // Runs ebom as a child until the records file has at least the wanted number of lines, then
  // kills and reaps it. Once SIGKILL has ended the child and waitpid has returned, nothing writes
  // to the file any more and the caller can count its lines.
  auto killedAfter = [&](std::size_t lines, bool resume) {
    std::vector<std::string> words{TORVEBOM_BIN_DIR "/ebom", "check", "-q", "--files-from", list, "--jobs", "1",
                                   "--jsonl", jsonl};
    if (resume) words.push_back("--resume");
    // The pointers lead into the strings of `words`, so the vector must not change after this.
    // execv needs the null pointer at the end.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t parent = ::fork();
    if (parent == 0) {
      // The child's output is thrown away. If execv fails, _exit leaves without running the exit
      // handlers and flushing the buffers that the child inherited from the test program.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // The file is looked at about every half millisecond, up to 20000 times, so the wait lasts at
    // least ten seconds before the child is killed anyway.
    for (int i = 0; i < 20000; ++i) {
      if (Lines(ReadBytes(jsonl)).size() >= lines) break;
      ::usleep(500);
    }
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
  };
  killedAfter(50, false);
  const std::size_t first = Lines(ReadBytes(jsonl)).size();
  EXPECT_GE(first, 50u);
  // If all 400 records were there, the kill would have come too late and the resume below would
  // have nothing left to do.
  EXPECT_LT(first, files.size()) << "the run ended before it was killed";
  // The target is counted from what the first kill left, so the resumed run is given time to add
  // records of its own before it is killed too.
  killedAfter(first + 100, true);
  Outcome resumed = Ebom({"check", "-q", "--files-from", list, "--jsonl", jsonl, "--resume"});
  EXPECT_EQ(resumed.code, 1) << resumed.err;
  // A kill can leave half a line at the end. Had the resume kept it, parsing the records would
  // throw, and a file read again without need would show up twice.
  EXPECT_EQ(PathsOf(Records(jsonl)), files);
}

TEST(BatchRun, AWorkerThatOutlivesItsKillIsLeftBehind) {
  // A kill signal the stand-in survives plays the part of a process stuck in an
  // uninterruptible read, which not even SIGKILL ends.
  ScratchFolder scratch;
  // The default action of SIGCONT does not end a process, so the paused worker stays alive after
  // its kill. With a single job, a.xml gets its turn only if the run stops waiting for that worker
  // and goes on with another.
  BatchSettings settings;
  settings.files = {"hang.xml", "a.xml", "hang2.xml", "b.xml"};
  settings.jobs = 1;
  settings.jsonl = scratch / "out.jsonl";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunStandIn(settings, 0.3, SIGCONT), ebomhost::ExitCode::kUsageOrInput);
  // The two hanging files have a limit of 0.3 s each, so 20 s leaves wide room for a loaded
  // machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  std::vector<Json> records = Records(settings.jsonl);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0]["status"], "timeout");
  EXPECT_NE(records[0]["error"].get<std::string>().find("left behind (pid "), std::string::npos);
  EXPECT_EQ(records[1]["status"], "ok");
  EXPECT_EQ(records[2]["status"], "timeout");
  EXPECT_EQ(records[3]["status"], "ok");
  // The test ends what it made the run leave behind.
  for (const Json& record : {records[0], records[2]}) {
    // The text is copied into a string of its own because the next line works on a pointer into
    // it. Adding 5 steps over "(pid ", and atoi stops at the first character that is not a digit.
    const std::string error = record["error"];
    const pid_t pid = std::atoi(error.c_str() + error.find("(pid ") + 5);
    // kill() with 0 would signal the test's own process group, and with -1 every process it may
    // signal, so the number must be positive before SIGKILL is sent.
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

TEST(BatchRun, BadFilesAreReportedAndTheRunFinishes) {
  ScratchFolder scratch;
  std::vector<std::string> files = Generate(scratch, 12);
  const std::string bytes = ReadBytes(kBracket);
  // Each insert shifts the later files, and the next position already counts the earlier inserts.
  // The list becomes f000, f001, f002, truncated, f003, fifo, f004, folder, f005, none, f006 and
  // so on: 16 entries, 4 of them unreadable.
  files.insert(files.begin() + 3, scratch.Write("truncated.xml", bytes.substr(0, bytes.size() / 2)));
  const std::string fifo = scratch / "fifo.xml";
  // Opening a FIFO for reading normally blocks until something writes to it. The run has no time
  // limit here, so the file must be refused before such an open.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  files.insert(files.begin() + 5, fifo);
  std::filesystem::create_directory(scratch / "folder.xml");
  files.insert(files.begin() + 7, scratch / "folder.xml");
  files.insert(files.begin() + 9, scratch / "none.xml");
  const std::string list = WriteList(scratch, files);

  Outcome run = Ebom({"check", "--files-from", list, "--jobs", "3", "--jsonl", scratch / "out.jsonl"});
  EXPECT_EQ(run.code, 2) << run.err;
  EXPECT_TRUE(run.Has("16 files checked: 12 with problems, 4 not readable")) << run.out;
  std::vector<Json> records = Records(scratch / "out.jsonl");
  ASSERT_EQ(PathsOf(records), files);
  std::map<std::string, std::string> errors;
  for (const Json& record : records)
    if (record["status"] == "failed") errors[record["path"]] = record["error"];
  // The count is checked before the lookups, because operator[] adds an empty entry for a path
  // that is not there.
  EXPECT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[fifo], "cannot read " + fifo + ": it is not a regular file");
  EXPECT_EQ(errors[scratch / "folder.xml"], "cannot read " + scratch / "folder.xml" + ": it is a folder, not an E-BOM file");
  EXPECT_EQ(errors[scratch / "none.xml"], "cannot read " + scratch / "none.xml" + ": No such file or directory");
  EXPECT_NE(errors[scratch / "truncated.xml"].find("not a well-formed E-BOM file"), std::string::npos);
  const Json& first = records[0];
  EXPECT_EQ(first["status"], "problems");  // the copies' part files are not beside them
  EXPECT_EQ(first["size"], static_cast<long long>(bytes.size()));
  EXPECT_EQ(first["summary"]["instances"], 4);
  EXPECT_EQ(first["findings"][0]["code"], "L104");  // a file not found, the instance kept
  EXPECT_GT(first["peakBytes"].get<long long>(), 0);

  // Output order is input order: a second run gives the same lines but for the times.
  Outcome again = Ebom({"check", "--files-from", list, "--jobs", "5", "--jsonl", scratch / "again.jsonl"});
  // The first run had 3 jobs and this one has 5; the number of workers must not show in the text.
  EXPECT_EQ(again.out, run.out);
  EXPECT_EQ(PathsOf(Records(scratch / "again.jsonl")), files);
}

TEST(BatchRun, AFilePastTheTimeLimitIsRecordedAsATimeout) {
  ScratchFolder scratch;
  std::string bytes = ReadBytes(kBracket);
  std::string children;
  for (int i = 0; i < 150000; ++i)
    children += "<Child Name=\"N." + std::to_string(i) + "\" Identifier=\"N." + std::to_string(i) +
                "\"><RefLink Id=\"Nut\"/></Child>\n";
  // The children go in right before the closing tag, so the document stays well formed. The 150000
  // of them are there to make reading take longer than the 0.02 s limit.
  bytes.insert(bytes.find("</Root>"), children);
  const std::string large = scratch.Write("large.xml", bytes);
  Outcome run = Ebom({"check", "--timeout", "0.02", "--jsonl", scratch / "out.jsonl", large});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "ebom: " + large + ": timeout: no result within 0.02 s\n");
  std::vector<Json> records = Records(scratch / "out.jsonl");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["status"], "timeout");
  // The record carries the file's real size and the time the worker had it.
  EXPECT_EQ(records[0]["size"], static_cast<long long>(bytes.size()));
  // The worker is given up only once the limit has passed, so the recorded time cannot be below
  // it.
  EXPECT_GE(records[0]["seconds"].get<double>(), 0.02);
  // A resumed run reads a file that timed out again.
  Outcome resumed = Ebom({"check", "--timeout", "0.02", "--resume", "--jsonl", scratch / "out.jsonl", large});
  EXPECT_EQ(resumed.err, "ebom: " + large + ": timeout: no result within 0.02 s\n");
}

TEST(BatchRun, PathsTravelAsTheyAreInANulSeparatedList) {
  ScratchFolder scratch;
  const std::string odd = scratch.Write("line\nbreak ;$(x).xml", ReadBytes(kBracket));
  // The NUL is built as a string of length 1, because a "\0" literal would be taken as a C string
  // and add nothing.
  const std::string list = scratch.Write("list", odd + std::string(1, '\0') + kBracket + std::string(1, '\0'));
  Outcome run = Ebom({"check", "-q", "--files-from", list, "-0", "--jsonl", scratch / "out.jsonl"});
  // The oddly named copy lacks its part files and has problems; that alone gives the 1.
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(PathsOf(Records(scratch / "out.jsonl")), (std::vector<std::string>{odd, kBracket}));
  // The merge's text shows the line break escaped, on one line.
  Outcome report = Ebom({"report", scratch / "out.jsonl"});
  EXPECT_NE(report.out.find(scratch / "line\\nbreak ;$(x).xml\n"), std::string::npos) << report.out;
  EXPECT_EQ(report.out.find("line\nbreak"), std::string::npos);
}

TEST(BatchRun, ResumeReadsOnlyWhatTheInterruptedRunDidNotRecord) {
  ScratchFolder scratch;
  std::vector<std::string> files = Generate(scratch, 10);
  files.push_back(kBracket);
  const std::string list = WriteList(scratch, files);
  const std::string jsonl = scratch / "out.jsonl";
  // The ten copies have problems and the bracket in its own folder has none, so the full run ends
  // with 1.
  ASSERT_EQ(Ebom({"check", "-q", "--files-from", list, "--jsonl", jsonl}).code, 1);
  // An interrupted run: four whole records and half of the fifth.
  std::vector<std::string> lines = Lines(ReadBytes(jsonl));
  std::string cut;
  for (int i = 0; i < 4; ++i) cut += lines[static_cast<std::size_t>(i)] + "\n";
  // No line break follows the half record, just as a writer stopped in the middle of a line would
  // leave it.
  cut += lines[4].substr(0, lines[4].size() / 2);
  std::ofstream(jsonl, std::ios::binary) << cut;
  // One recorded file changes after the run: it is read again.
  std::ofstream(files[1], std::ios::app) << "\n";

  Outcome resumed = Ebom({"check", "-q", "--files-from", list, "--jsonl", jsonl, "--resume"});
  EXPECT_EQ(resumed.code, 1);
  // Four whole records are left, but f001.xml has changed since, so three are taken over and eight
  // files are read. The total still counts all 11.
  EXPECT_TRUE(resumed.Has("11 files checked: 10 with problems (3 unchanged since the last run, not read again)"))
      << resumed.out;
  std::vector<Json> records = Records(jsonl);
  EXPECT_EQ(PathsOf(records), files);
  // The kept record must be the same down to its measured time, which a second reading would
  // hardly repeat.
  EXPECT_EQ(records[0].dump(), Json::parse(lines[0]).dump());
  // One line break was appended, so the new record shows one byte more.
  EXPECT_EQ(records[1]["size"], Json::parse(lines[1])["size"].get<long long>() + 1);
}

TEST(BatchRun, ShardsCoverEveryFileExactlyOnce) {
  ScratchFolder scratch;
  const std::vector<std::string> files = Generate(scratch, 20);
  const std::string list = WriteList(scratch, files);
  for (int shards : {1, 3, 7}) {
    // A multiset keeps repeats, so a file handled by two shards would make the comparison fail.
    std::multiset<std::string> seen;
    for (int shard = 1; shard <= shards; ++shard) {
      // The next round uses the same file names again. A run without --resume must therefore start
      // its file anew, or records with the old slice would fail the check on "shard".
      const std::string jsonl = scratch / ("s" + std::to_string(shard) + ".jsonl");
      const std::string slice = std::to_string(shard) + "/" + std::to_string(shards);
      Outcome run = Ebom({"check", "-q", "--files-from", list, "--shard", slice, "--jsonl", jsonl});
      // A shard may get no file at all, so 0 is accepted as well as 1.
      EXPECT_LE(run.code, 1) << run.err;
      for (const Json& record : Records(jsonl)) {
        seen.insert(record["path"].get<std::string>());
        EXPECT_EQ(record["shard"], slice);
        EXPECT_EQ(ebomhost::BatchFileList::ShardOf(record["path"], shards), shard);
      }
    }
    EXPECT_EQ(seen, std::multiset<std::string>(files.begin(), files.end())) << shards << " shards";
  }
  // The hash is of the path text alone: fixed across runs and machines.
  EXPECT_EQ(ebomhost::BatchFileList::StableHash(""), 14695981039346656037ull);
  // The fixed values guard the split: if the hash changed between two runs of one batch, their
  // shards would no longer fit together, and files could be left out or read twice.
  EXPECT_EQ(ebomhost::BatchFileList::StableHash("a"), 0xaf63dc4c8601ec8cull);
}

TEST(BatchReport, MergesShardsNamesWhatIsMissingAndRefusesDuplicates) {
  ScratchFolder scratch;
  const std::vector<std::string> files = Generate(scratch, 12);
  const std::string list = WriteList(scratch, files);
  std::vector<std::string> jsonl;
  for (int shard = 1; shard <= 3; ++shard) {
    jsonl.push_back(scratch / ("s" + std::to_string(shard) + ".jsonl"));
    Ebom({"check", "-q", "--files-from", list, "--shard", std::to_string(shard) + "/3", "--jsonl", jsonl.back()});
  }
  Outcome whole = Ebom({"report", "--list", list, jsonl[0], jsonl[1], jsonl[2]});
  EXPECT_EQ(whole.code, 1) << whole.err;
  EXPECT_TRUE(whole.Has("12 files in 3 record file(s): 0 ok, 12 problems, 0 failed, 0 timeout, 0 crashed")) << whole.out;
  // The 12 copies are identical, so 48 means four L104 findings in each.
  EXPECT_TRUE(whole.Has("  L104: 48"));
  EXPECT_EQ(whole.out.find("missing"), std::string::npos);

  // The scratch folder's name is random, so which shard holds files is too: lose one that does.
  std::size_t lostShard = 0;
  while (Records(jsonl[lostShard]).empty()) ++lostShard;
  // The search above ends within the three shards because 12 files were dealt out among them, so
  // at least one record is lost here.
  const std::size_t lost = Records(jsonl[lostShard]).size();
  std::vector<std::string> words{"report", "--list", list, "--resubmit", "sbatch --array={shards} job.sbatch"};
  for (std::size_t shard = 0; shard < jsonl.size(); ++shard)
    if (shard != lostShard) words.push_back(jsonl[shard]);
  Outcome partial = Ebom(words);
  // The vector counts from 0, the shards from 1.
  const std::string number = std::to_string(lostShard + 1);
  EXPECT_EQ(partial.code, 2);
  EXPECT_TRUE(partial.Has("missing: " + std::to_string(lost) + " listed file(s) have no record:")) << partial.out;
  // The lost records file is not named to the report, which has to find the gap from the list and
  // the records that remain.
  EXPECT_TRUE(partial.Has("shards without their results: " + number + " (of 3)"));
  // {shards} in the given command is replaced by the number of the missing shard.
  EXPECT_TRUE(partial.Has("resubmit: sbatch --array=" + number + " job.sbatch"));

  Outcome twice = Ebom({"report", jsonl[lostShard], jsonl[lostShard]});
  EXPECT_EQ(twice.code, 2);
  EXPECT_EQ(twice.out, "");
  EXPECT_NE(twice.err.find("ebom: refusing to merge: "), std::string::npos);
  EXPECT_NE(twice.err.find(" is recorded twice (" + jsonl[lostShard] + " line 1, " + jsonl[lostShard] + " line 1)"),
            std::string::npos);
}

// A failure names its file once.
TEST(BatchReport, AFailureLineNamesItsFileOnce) {
  ScratchFolder scratch;
  const std::string none = scratch / "none.xml";
  Ebom({"check", "-q", "--jsonl", scratch / "out.jsonl", kBracket, none});
  Outcome report = Ebom({"report", scratch / "out.jsonl"});
  EXPECT_EQ(report.code, 2);
  // The recorded error text names the path itself. The report already puts the path in front, so
  // "it" stands in that place.
  EXPECT_TRUE(report.Has("  failed: " + none + ": cannot read it: No such file or directory")) << report.out;
}

// On a terminal, several files show how far the run is, on one line that is wiped at
// the end; -q shows none. The terminal is util-linux's script(1).
TEST(BatchRun, ATerminalSeesHowFarTheRunIs) {
  ASSERT_EQ(std::system("command -v script > /dev/null"), 0) << "script(1) is needed to give ebom a terminal";
  auto onTerminal = [](const std::string& words) {
    // ebom's stdout goes to /dev/null inside the command, so what script passes on is what ebom
    // writes to the terminal through stderr. The typescript file is /dev/null as well.
    const std::string command = "script -qec '" TORVEBOM_BIN_DIR "/ebom check " + words + " " + kBracket + " " +
                                TORVEBOM_EXAMPLES "/machine/machine.xml > /dev/null' /dev/null";
    std::string shown;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return shown;
    char block[512];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) shown.append(block, got);
    ::pclose(pipe);
    return shown;
  };
  const std::string normal = onTerminal("--jobs 1");
  EXPECT_NE(normal.find("\rebom: 1 of 2 files"), std::string::npos) << normal;
  // The carriage return goes back to the start of the line and ESC [K erases from there to its
  // end.
  EXPECT_NE(normal.find("\r\x1b[K"), std::string::npos) << normal;
  EXPECT_EQ(onTerminal("-q --jobs 1").find("of 2 files"), std::string::npos);
}

}  // namespace

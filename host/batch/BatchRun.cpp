#include "host/batch/BatchRun.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "road/TORVEBOMRoadOutputFile.h"
#include "host/batch/BatchFileList.h"
#include "host/batch/BatchRecord.h"
#include "host/batch/BatchSpill.h"
#include "host/output/ErrorStream.h"
#include "host/output/SafeText.h"
#include "host/commands/NumberLimit.h"

namespace ebomhost {
namespace {
using Json = nlohmann::ordered_json;

int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

// A record of an earlier run, kept for --resume.
struct Recorded {
  std::string line;
  long long size = -1;
  long long mtime = -1;
  BatchStatus status = BatchStatus::kFailed;
};

BatchStatus ParseStatus(const std::string& name) {
  for (BatchStatus status : {BatchStatus::kOk, BatchStatus::kProblems, BatchStatus::kFailed, BatchStatus::kTimeout,
                             BatchStatus::kCrashed})
    if (name == BatchStatusName(status)) return status;
  return BatchStatus::kFailed;
}

// The records of a JSON Lines file by path, the last one of a path winning; lines that
// are no record are skipped. A file that does not exist has none.
std::unordered_map<std::string, Recorded> ReadRecords(const std::string& path, std::vector<std::string>* order) {
  std::unordered_map<std::string, Recorded> records;
  std::ifstream in(path, std::ios::binary);
  BatchRecord record;
  for (std::string line; std::getline(in, line);) {
    if (!BatchRecord::Parse(line, record)) continue;
    Recorded& kept = records[record.path];
    if (kept.line.empty() && order != nullptr) order->push_back(record.path);
    kept.line = line;
    kept.size = record.size;
    kept.mtime = record.mtimeNs;
    kept.status = ParseStatus(record.status);
  }
  return records;
}

std::vector<std::string> CollectFiles(const BatchSettings& settings) {
  std::vector<std::string> listed = settings.files;
  if (!settings.filesFrom.empty()) {
    std::vector<std::string> more = BatchFileList::Read(settings.filesFrom, settings.nul);
    listed.insert(listed.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  int shard = 1;
  int shards = 1;
  if (!settings.shard.empty() && !BatchFileList::ParseShard(settings.shard, shard, shards))
    throw HostFailure("--shard takes K/N with 1 <= K <= N, not \"" + settings.shard + "\"");
  std::vector<std::string> files;
  std::unordered_set<std::string> seen;
  for (std::string& file : listed) {
    if (shards > 1 && BatchFileList::ShardOf(file, shards) != shard) continue;
    if (!seen.insert(file).second) {
      ErrorStream::WriteLine("ebom: " + TerminalText(file) + " is listed more than once; it is read once");
      continue;
    }
    files.push_back(std::move(file));
  }
  return files;
}

// The worker's last line on stderr, which says why the file failed.
std::string LastLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::string line = text.substr(text.rfind('\n') + 1);  // npos + 1 is 0: the whole text
  if (line.rfind("ebom: ", 0) == 0) line.erase(0, 6);
  return line;
}

BatchRecord MakeRecord(const std::string& command, const std::string& path, const BatchOutcome& outcome,
                       const std::string& shard) {
  BatchRecord record;
  record.path = path;
  record.command = command;
  record.status = BatchStatusName(outcome.status);
  record.exitCode = outcome.exitCode;
  record.size = outcome.size;
  record.mtimeNs = outcome.mtime;
  record.seconds = outcome.seconds;
  record.peakBytes = outcome.peakBytes;
  record.shard = shard;
  Json note = Json::parse(outcome.note.empty() ? "{}" : outcome.note, nullptr, false);
  if (note.is_object() && note.contains("summary")) record.summary = note["summary"];
  if (note.is_object() && note.contains("findings")) record.findings = note["findings"];
  record.error = !outcome.error.empty() ? outcome.error
                 : outcome.status == BatchStatus::kFailed ? LastLine(outcome.err)
                                                          : std::string();
  return record;
}

// The JSON Lines file, one flushed line per record, so that an interrupted run keeps
// every record written before it stopped. A failed write is remembered (Failed) and
// nothing more is written; the destructor never throws.
class RecordFile {
 public:
  RecordFile(const std::string& path, bool append) : m_path(path) {
    if (path.empty()) return;
    m_file = std::fopen(path.c_str(), append ? "a+b" : "wb");
    if (m_file == nullptr) throw HostFailure("cannot write " + path + ": " + std::strerror(errno));
    // A run that was stopped may have left half a line: the next record starts on its own.
    const bool halfLine = append && std::fseek(m_file, -1, SEEK_END) == 0 && std::fgetc(m_file) != '\n';
    std::fseek(m_file, 0, SEEK_END);
    if (halfLine) std::fputc('\n', m_file);
  }
  ~RecordFile() { Close(); }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  // False once a write failed.
  bool Write(const std::string& line) {
    if (m_file == nullptr || m_error != 0) return m_error == 0;
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fputc('\n', m_file);
    if (std::fflush(m_file) != 0 || std::ferror(m_file) != 0) m_error = errno != 0 ? errno : EIO;
    return m_error == 0;
  }
  // False when a write or the close failed.
  bool Close() {
    if (m_file != nullptr) {
      if (m_error == 0 && ::fsync(::fileno(m_file)) != 0 && errno != EINVAL) m_error = errno;
      if (std::fclose(m_file) != 0 && m_error == 0) m_error = errno != 0 ? errno : EIO;
    }
    m_file = nullptr;
    return m_error == 0;
  }
  void CloseOrThrow() {
    if (!Close()) throw HostFailure(Failure());
  }
  std::string Failure() const { return "cannot write " + m_path + ": " + std::strerror(m_error); }

 private:
  std::string m_path;
  std::FILE* m_file = nullptr;
  int m_error = 0;
};

// After a resumed run the file holds the old records and then the new ones: it is
// rewritten with one record per file, in input order, and the records of files not in
// this run kept after them.
void Compact(const std::string& path, const std::vector<std::string>& files) {
  std::vector<std::string> order;
  std::unordered_map<std::string, Recorded> records = ReadRecords(path, &order);
  // The old records stay whole until the new file is complete.
  TORVEBOMRoadOutputFile temporary(path, TORVEBOMRoadOutputFile::Special::kRefuse);
  {
    RecordFile out(temporary.Path(), false);
    std::unordered_set<std::string> written;
    for (const std::string& file : files) {
      auto found = records.find(file);
      if (found == records.end()) continue;
      out.Write(found->second.line);
      written.insert(file);
    }
    for (const std::string& file : order)
      if (written.count(file) == 0) out.Write(records[file].line);
    out.CloseOrThrow();
  }
  temporary.Commit();
}

std::string SummaryLine(const std::string& command, std::size_t files, const std::map<BatchStatus, int>& counts,
                        int unchanged) {
  auto count = [&counts](BatchStatus status) {
    auto found = counts.find(status);
    return found == counts.end() ? 0 : found->second;
  };
  std::ostringstream line;
  if (command == "check") {
    line << files << " files checked: " << count(BatchStatus::kProblems) << " with problems";
    if (count(BatchStatus::kFailed) > 0) line << ", " << count(BatchStatus::kFailed) << " not readable";
  } else {
    line << "ebom: " << files << " files: " << count(BatchStatus::kOk) << " ok";
    if (count(BatchStatus::kProblems) > 0) line << ", " << count(BatchStatus::kProblems) << " with problems";
    if (count(BatchStatus::kFailed) > 0) line << ", " << count(BatchStatus::kFailed) << " failed";
  }
  if (count(BatchStatus::kTimeout) > 0) line << ", " << count(BatchStatus::kTimeout) << " timed out";
  if (count(BatchStatus::kCrashed) > 0) line << ", " << count(BatchStatus::kCrashed) << " crashed";
  if (unchanged > 0) line << " (" << unchanged << " unchanged since the last run, not read again)";
  return line.str();
}

ExitCode CodeOf(BatchStatus status) {
  if (status == BatchStatus::kOk) return ExitCode::kOk;
  if (status == BatchStatus::kProblems) return ExitCode::kProblemFound;
  return ExitCode::kUsageOrInput;
}

void Put(std::FILE* stream, const std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}
}  // namespace

void BatchRun::AddOptions(CLI::App& command, BatchSettings& settings) {
  command.add_option("--files-from", settings.filesFrom, "Also read the files listed in LIST (one per line; - is stdin)")
      ->option_text("LIST");
  command.add_flag("-0,--null", settings.nul, "The list of --files-from is separated by NUL characters");
  command.add_option("--jobs", settings.jobs, "Read this many files at once, in worker processes (default: the cores)")
      ->check(AtLeast(1));
  command.add_option("--jsonl", settings.jsonl, "Write one JSON record per file to OUT, in input order")
      ->option_text("OUT");
  command.add_option("--timeout", settings.timeout, "Give up on a file after this many seconds")
      ->check(MoreThanZero());
  command.add_flag("--resume", settings.resume, "Skip the files that --jsonl OUT records with the same size and time");
  command.add_option("--shard", settings.shard, "Take only the K-th of N slices of the files (a stable hash of the path)")
      ->option_text("K/N");
  command.add_flag("--batch-worker", settings.worker)->group("");
}

bool BatchRun::ListGiven(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--files-from") == 0 || std::strncmp(argv[i], "--files-from=", 13) == 0) return true;
  return false;
}

bool BatchRun::Wanted(const BatchSettings& settings) {
  return settings.files.size() > 1 || !settings.filesFrom.empty() || settings.jobs > 0 || !settings.jsonl.empty() ||
         settings.timeout > 0 || settings.resume || !settings.shard.empty();
}

ExitCode BatchRun::Run(const std::string& command, const BatchSettings& settings, int argc, char** argv) {
  BatchPool::Settings pool;
  pool.workerArgv.assign(argv, argv + argc);
  pool.workerArgv.push_back("--batch-worker");
  return Run(command, settings, std::move(pool));
}

ExitCode BatchRun::Run(const std::string& command, const BatchSettings& settings, BatchPool::Settings pool) {
  if (settings.resume && settings.jsonl.empty()) throw HostFailure("--resume needs --jsonl OUT: the records to resume");
  const std::vector<std::string> files = CollectFiles(settings);
  if (files.empty() && settings.shard.empty()) throw HostFailure("no input file given");

  std::unordered_map<std::string, Recorded> recorded;
  if (settings.resume) recorded = ReadRecords(settings.jsonl, nullptr);
  std::vector<BatchJob> jobs(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    jobs[i].path = files[i];
    auto found = recorded.find(files[i]);
    // A file that gave no result (timeout, crash) is read again, though its record now
    // carries its size and time.
    if (found != recorded.end() && found->second.status != BatchStatus::kTimeout &&
        found->second.status != BatchStatus::kCrashed) {
      jobs[i].recordedSize = found->second.size;
      jobs[i].recordedMtime = found->second.mtime;
    }
  }

  std::signal(SIGPIPE, SIG_IGN);  // a worker that dies must not take the parent with it
  RecordFile records(settings.jsonl, settings.resume);
  pool.jobs = settings.jobs > 0 ? settings.jobs : AvailableCores();
  pool.timeout = settings.timeout;

  // Results wait here until every file before them is done: output in input order. Their
  // texts go to a temporary file past a limit, so that one slow file does not make the
  // parent hold the output of every file after it.
  struct Waiting {
    BatchOutcome outcome;
    BatchSpill::Held out, err, note;
  };
  std::vector<std::optional<Waiting>> waiting(files.size());
  BatchSpill spill(settings.holdBytes);
  std::size_t next = 0;
  std::map<BatchStatus, int> counts;
  int unchanged = 0;
  ExitCode worst = ExitCode::kOk;
  // On a terminal, one line that the next overwrites says how far the run is; it is
  // wiped before anything else goes to stderr and at the end.
  const bool progress = settings.progress && ::isatty(STDERR_FILENO) == 1;
  bool progressShown = false;
  auto wipeProgress = [&] {
    if (!progressShown) return;
    std::fputs("\r\x1b[K", stderr);
    progressShown = false;
  };
  bool recordsFailed = false;
  BatchPool workers(std::move(pool));
  auto emit = [&](std::size_t index, BatchOutcome& outcome) {
    wipeProgress();
    BatchStatus status = outcome.status;
    if (outcome.unchanged) {
      const Recorded& old = recorded[files[index]];
      status = old.status;
      ++unchanged;
    } else {
      if (!recordsFailed && !records.Write(MakeRecord(command, files[index], outcome, settings.shard).Line())) {
        // Records that cannot be kept make the rest of the run worthless: it stops here.
        recordsFailed = true;
        workers.Stop();
      }
      Put(stdout, outcome.out);
      Put(stderr, outcome.err);
      if (!outcome.error.empty())
        ErrorStream::WriteLine("ebom: " + TerminalText(files[index]) + ": " + BatchStatusName(status) + ": " +
                               outcome.error);
    }
    ++counts[status];
    worst = std::max(worst, CodeOf(status));
    if (progress && index + 1 < files.size()) {
      std::fprintf(stderr, "\rebom: %zu of %zu files", index + 1, files.size());
      std::fflush(stderr);
      progressShown = true;
    }
  };
  workers.Run(jobs, [&](std::size_t index, BatchOutcome&& outcome) {
    if (index == next) {
      emit(next, outcome);
      ++next;
    } else {
      Waiting& held = waiting[index].emplace();
      held.out = spill.Hold(std::move(outcome.out));
      held.err = spill.Hold(std::move(outcome.err));
      held.note = spill.Hold(std::move(outcome.note));
      held.outcome = std::move(outcome);
    }
    while (next < waiting.size() && waiting[next].has_value()) {
      Waiting& held = *waiting[next];
      held.outcome.out = spill.Take(std::move(held.out));
      held.outcome.err = spill.Take(std::move(held.err));
      held.outcome.note = spill.Take(std::move(held.note));
      emit(next, held.outcome);
      waiting[next].reset();
      ++next;
    }
  });
  wipeProgress();
  if (!records.Close() && !recordsFailed) recordsFailed = true;
  std::size_t done = 0;
  for (const auto& count : counts) done += static_cast<std::size_t>(count.second);
  if (recordsFailed) {
    ErrorStream::WriteLine("ebom: " + records.Failure() + "; the run stopped after " + std::to_string(done) + " of " +
                           std::to_string(files.size()) + " files");
    worst = ExitCode::kUsageOrInput;
  } else if (settings.resume) {
    Compact(settings.jsonl, files);
  }
  if (!workers.Abandoned().empty()) {
    std::string pids;
    for (pid_t pid : workers.Abandoned()) pids += " " + std::to_string(pid);
    ErrorStream::WriteLine("ebom: " + std::to_string(workers.Abandoned().size()) +
                           " worker(s) did not end when killed and were left behind (pid" + pids + ")");
  }
  const std::string summary = SummaryLine(command, recordsFailed ? done : files.size(), counts, unchanged);
  if (command == "check" && !settings.summaryOnStderr)
    Put(stdout, summary + "\n");
  else
    ErrorStream::WriteLine(summary);
  return worst;
}

}  // namespace ebomhost

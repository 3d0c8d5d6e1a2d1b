#pragma once
#include <sys/types.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace ebomhost {

enum class BatchStatus { kOk, kProblems, kFailed, kTimeout, kCrashed };

// One file for the pool; a size and time of -1 mean "not recorded before".
struct BatchJob {
  std::string path;
  long long recordedSize = -1;
  long long recordedMtime = -1;
};

// What became of one file.
struct BatchOutcome {
  BatchStatus status = BatchStatus::kFailed;
  bool unchanged = false;  // same size and time as recorded: not read again
  int exitCode = 2;
  long long size = -1;
  long long mtime = -1;  // nanoseconds since the epoch
  long long peakBytes = 0;
  double seconds = 0.0;
  std::string out;
  std::string err;
  std::string note;   // the summary and findings of the result, as JSON text
  std::string error;  // why there is no result, for a timeout or a crash
};

// A pool of long-lived worker processes (BatchWorker) that read the files, one file
// per worker at a time, so that a process start is not paid per file. A worker that
// crashes, is killed from outside or passes the time limit costs that one file and is
// replaced; one that does not end within `killGrace` seconds of being killed (stuck
// in an uninterruptible read) is left behind and the run goes on without it.
class BatchPool {
 public:
  struct Settings {
    std::string program = "/proc/self/exe";  // this very binary
    std::vector<std::string> workerArgv;
    int jobs = 1;
    double timeout = 0.0;  // seconds per file; 0: no limit
    double killGrace = 5.0;
    int killSignal = SIGKILL;
  };
  using Done = std::function<void(std::size_t job, BatchOutcome&& outcome)>;

  explicit BatchPool(Settings settings);
  // Runs every job; `done` is called once per job as it ends, in any order.
  // Throws HostFailure when not even one worker can be started.
  void Run(const std::vector<BatchJob>& jobs, const Done& done);
  // Called from `done`: no more job is started, the busy workers are ended and Run
  // returns; the jobs not done get no call.
  void Stop() { m_stopped = true; }
  // Workers that did not end after being killed; nobody waits for them.
  const std::vector<pid_t>& Abandoned() const { return m_abandoned; }

 private:
  Settings m_settings;
  std::vector<pid_t> m_abandoned;
  bool m_stopped = false;
};

const char* BatchStatusName(BatchStatus status);

}  // namespace ebomhost

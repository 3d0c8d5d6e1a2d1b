/*
 * Runs batch jobs on a set of child processes, talking to each over a request pipe and a reply
 * pipe. One thread does it all in rounds: it starts workers and hands out files, polls the reply
 * pipes, reads answers and ends, then enforces deadlines. The Worker entries carry the state from
 * round to round, and a finished, lost or timed-out file goes through the same finish step to the
 * caller's callback. Files are taken in list order but may end in another.
 */
#include "host/batch/BatchPool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>

#include "host/batch/BatchWire.h"
#include "host/batch/BatchWorker.h"
#include "host/HostFailure.h"

namespace ebomhost {
namespace {
using Clock = std::chrono::steady_clock;

// Gone becomes Idle by Spawn, Idle becomes Busy when a file is sent, and Busy returns to Idle with
// the answer. A passed time limit turns Busy into Killed, which still holds its file until the
// process ends or the grace runs out. A slot that is Gone has closed pipes and can be filled
// again.
enum class WorkerState { kIdle, kBusy, kKilled, kGone };

struct Worker {
  pid_t pid = -1;
  int requests = -1;  // parent writes
  int replies = -1;   // parent reads
  WorkerState state = WorkerState::kGone;
  // Index into the job list; it names the worker's file only while the state is Busy or Killed,
  // and finish reads it.
  std::size_t job = 0;
  Clock::time_point deadline;  // of the time limit, or of the grace after the kill
  Clock::time_point started;   // when the worker took its file
  BatchFrameBuffer buffer;
};

// Resets both descriptors to -1, so a second call closes nothing and cannot hit a number reused by
// another worker.
void CloseFds(Worker& worker) {
  if (worker.requests >= 0) ::close(worker.requests);
  if (worker.replies >= 0) ::close(worker.replies);
  worker.requests = worker.replies = -1;
}

// Fills `worker` only on success, and then with a fresh value, so no bytes or deadline of the
// previous process carry over. A failing exec is not seen here: the child exits with 127 and the
// parent notices the end of its reply pipe.
bool Spawn(const std::string& program, const std::vector<std::string>& argv, Worker& worker) {
  int toWorker[2];
  int fromWorker[2];
  // Close-on-exec keeps these ends out of workers started later. If one held a copy, closing the
  // request pipe would not give its reader an end of file. The dup2 copies on stdin and stdout do
  // survive the exec.
  if (::pipe2(toWorker, O_CLOEXEC) != 0) return false;
  if (::pipe2(fromWorker, O_CLOEXEC) != 0) {
    ::close(toWorker[0]);
    ::close(toWorker[1]);
    return false;
  }
  // Built before the fork because growing a vector allocates, which is not allowed in the child
  // before exec.
  std::vector<char*> args;
  for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  args.push_back(nullptr);
  // Taken before the fork so that the child can tell whether its parent died before the death
  // signal was set up.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec. A worker never outlives its parent.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::dup2(toWorker[0], STDIN_FILENO);
    ::dup2(fromWorker[1], STDOUT_FILENO);
    ::execv(program.c_str(), args.data());
    ::_exit(127);
  }
  ::close(toWorker[0]);
  ::close(fromWorker[1]);
  if (pid < 0) {
    ::close(toWorker[1]);
    ::close(fromWorker[0]);
    return false;
  }
  ::fcntl(fromWorker[0], F_SETFL, ::fcntl(fromWorker[0], F_GETFL) | O_NONBLOCK);
  worker = Worker();
  worker.pid = pid;
  worker.requests = toWorker[1];
  worker.replies = fromWorker[0];
  worker.state = WorkerState::kIdle;
  return true;
}

// Waits up to `seconds` for the worker to end; answers its wait status, or -1.
int Reap(pid_t pid, double seconds) {
  const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
  // Polls every 5 ms instead of blocking, so a stuck process cannot hold up the pool beyond the
  // limit. waitpid runs before the clock is checked, so 0 or negative seconds still give one try.
  // The answer -1 stands for a timeout as well as for a failed wait.
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) return status;
    if (got < 0 && errno != EINTR) return -1;
    if (Clock::now() >= until) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string Ending(int status) {
  if (status < 0) return "the worker ended in an unknown way";
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "the worker was ended by signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  }
  return "the worker exited with code " + std::to_string(WEXITSTATUS(status)) + " before it answered";
}

BatchStatus StatusOf(int exitCode) {
  if (exitCode == 0) return BatchStatus::kOk;
  if (exitCode == 1) return BatchStatus::kProblems;
  return BatchStatus::kFailed;
}

// Reads fields by position without a bounds check; Run verifies the field count first.
BatchOutcome FromReply(const BatchFields& reply) {
  auto field = [&reply](BatchReplyField which) -> const std::string& {
    return reply[static_cast<std::size_t>(which)];
  };
  BatchOutcome outcome;
  outcome.unchanged = field(BatchReplyField::kUnchanged) == "1";
  outcome.size = std::atoll(field(BatchReplyField::kSize).c_str());
  outcome.mtime = std::atoll(field(BatchReplyField::kMtime).c_str());
  // An unchanged file leaves here with the defaults, status kFailed and exit code 2, so the caller
  // must look at `unchanged` before the status.
  if (outcome.unchanged) return outcome;
  outcome.exitCode = std::atoi(field(BatchReplyField::kExitCode).c_str());
  outcome.status = StatusOf(outcome.exitCode);
  outcome.peakBytes = std::atoll(field(BatchReplyField::kPeakBytes).c_str());
  outcome.seconds = std::atof(field(BatchReplyField::kSeconds).c_str());
  outcome.out = field(BatchReplyField::kOut);
  outcome.err = field(BatchReplyField::kErr);
  outcome.note = field(BatchReplyField::kNote);
  return outcome;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// A file whose worker gave no result: the record still says how big the file is and
// how long the worker had it.
BatchOutcome Lost(BatchStatus status, std::string error, const std::string& path, double seconds) {
  BatchOutcome outcome;
  outcome.status = status;
  outcome.exitCode = 2;
  outcome.error = std::move(error);
  outcome.seconds = seconds;
  // If stat fails, size and time keep their -1, meaning not known.
  struct stat file {};
  if (::stat(path.c_str(), &file) == 0) {
    outcome.size = static_cast<long long>(file.st_size);
    // Whole seconds and the remainder joined as nanoseconds: 5 s and 7 ns give 5000000007.
    outcome.mtime = static_cast<long long>(file.st_mtim.tv_sec) * 1000000000LL + file.st_mtim.tv_nsec;
  }
  return outcome;
}
}  // namespace

const char* BatchStatusName(BatchStatus status) {
  switch (status) {
    case BatchStatus::kOk: return "ok";
    case BatchStatus::kProblems: return "problems";
    case BatchStatus::kFailed: return "failed";
    case BatchStatus::kTimeout: return "timeout";
    case BatchStatus::kCrashed: return "crashed";
  }
  // Reached only by a value outside the enumeration.
  return "failed";
}

BatchPool::BatchPool(Settings settings) : m_settings(std::move(settings)) {}

// `done` runs on the calling thread, inside the loop, so a slow callback delays the other workers'
// answers and deadlines. Stop takes effect between rounds: answers already being handled in the
// same round still reach `done`. The flag is not reset, so a later Run on the same pool starts
// nothing.
void BatchPool::Run(const std::vector<BatchJob>& jobs, const Done& done) {
  std::deque<std::size_t> pending;
  for (std::size_t i = 0; i < jobs.size(); ++i) pending.push_back(i);
  // At least one worker and no more than there are files: 8 jobs for 3 files give 3 workers.
  const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(std::max(1, m_settings.jobs)),
                                                 std::max<std::size_t>(jobs.size(), 1));
  // Never resized afterwards, because the poll step keeps pointers to its elements.
  std::vector<Worker> workers(size);
  std::size_t finished = 0;
  int failedStarts = 0;
  const auto timeLimit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_settings.timeout));
  const auto grace = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_settings.killGrace));

  // Kills and reaps a worker without reporting its file; a caller whose worker had one must call
  // finish itself.
  auto discard = [&](Worker& worker) {
    ::kill(worker.pid, SIGKILL);
    CloseFds(worker);
    if (Reap(worker.pid, m_settings.killGrace) < 0) m_abandoned.push_back(worker.pid);
    worker.state = WorkerState::kGone;
  };
  auto finish = [&](Worker& worker, BatchOutcome&& outcome) {
    // Only a busy worker becomes idle again. A caller that has ended the process sets Gone
    // beforehand, and that must stay, or the next round would send a file to a dead worker.
    worker.state = worker.state == WorkerState::kBusy ? WorkerState::kIdle : worker.state;
    ++finished;
    done(worker.job, std::move(outcome));
  };
  // A worker that ended: its file (if it had one) is lost, and a new worker takes its place.
  auto ended = [&](Worker& worker, int status) {
    CloseFds(worker);
    // The old state is kept because it decides the report: Killed gives a timeout, Busy a crash,
    // and an idle worker had no file, so nothing is reported.
    const WorkerState was = worker.state;
    worker.state = WorkerState::kGone;
    const std::string& path = jobs[worker.job].path;
    const double seconds = std::chrono::duration<double>(Clock::now() - worker.started).count();
    if (was == WorkerState::kKilled) {
      std::string error = "no result within " + Seconds(m_settings.timeout) + " s";
      if (status < 0)
        error += "; the worker did not end when killed and was left behind (pid " + std::to_string(worker.pid) + ")";
      finish(worker, Lost(BatchStatus::kTimeout, error, path, seconds));
    } else if (was == WorkerState::kBusy) {
      finish(worker, Lost(BatchStatus::kCrashed, Ending(status), path, seconds));
    }
  };

  while (finished < jobs.size() && !m_stopped) {
    for (Worker& worker : workers) {
      if (worker.state == WorkerState::kGone && !pending.empty()) {
        if (!Spawn(m_settings.program, m_settings.workerArgv, worker)) {
          // Failed starts are counted over the whole run, and the 101st throws; until then the
          // slot is tried again in the next round.
          if (++failedStarts > 100) throw HostFailure("cannot start a batch worker: " + std::string(std::strerror(errno)));
          continue;
        }
      }
      if (worker.state != WorkerState::kIdle || pending.empty() || m_stopped) continue;
      const std::size_t job = pending.front();
      const BatchJob& next = jobs[job];
      if (!BatchWire::Send(worker.requests, {next.path, std::to_string(next.recordedSize),
                                             std::to_string(next.recordedMtime)})) {
        // The worker died between two files: the file is not to blame.
        discard(worker);
        continue;
      }
      // Removed only once the request was sent, so after a failed send the file is still first in
      // line for another worker.
      pending.pop_front();
      worker.job = job;
      worker.state = WorkerState::kBusy;
      worker.started = Clock::now();
      worker.deadline = worker.started + timeLimit;
    }

    std::vector<pollfd> watched;
    std::vector<Worker*> owners;
    // The earliest deadline among the workers that have one. Idle workers are watched too, since
    // the end of their pipe is how their death is noticed.
    Clock::time_point wake = Clock::time_point::max();
    for (Worker& worker : workers) {
      if (worker.state == WorkerState::kGone) continue;
      watched.push_back({worker.replies, POLLIN, 0});
      owners.push_back(&worker);
      if (worker.state == WorkerState::kKilled || (worker.state == WorkerState::kBusy && m_settings.timeout > 0))
        wake = std::min(wake, worker.deadline);
    }
    if (watched.empty()) {
      if (pending.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // no worker could start; try again
      continue;
    }
    // -1 waits without limit, used when no deadline is pending. Otherwise 1 ms is added because
    // the cast cuts fractions: 0.4 ms left would become 0 and make the loop spin. The cap of 60000
    // keeps the value within int; an early wake-up just starts another round.
    int waitMs = -1;
    if (wake != Clock::time_point::max()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
      waitMs = static_cast<int>(std::max<long long>(0, std::min<long long>(left + 1, 60000)));
    }
    if (::poll(watched.data(), watched.size(), waitMs) < 0 && errno != EINTR)
      throw HostFailure(std::string("the batch cannot wait for its workers: ") + std::strerror(errno));

    for (std::size_t i = 0; i < watched.size(); ++i) {
      Worker& worker = *owners[i];
      if (watched[i].revents == 0) continue;
      char chunk[65536];
      bool closed = false;
      // Reads until the pipe is empty, which works because the descriptor is non-blocking. EAGAIN
      // means drained for now; 0 or another error means closed.
      for (;;) {
        const ssize_t got = ::read(worker.replies, chunk, sizeof chunk);
        if (got > 0) {
          worker.buffer.Append(chunk, static_cast<std::size_t>(got));
          continue;
        }
        if (got < 0 && errno == EINTR) continue;
        closed = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
      }
      std::string payload;
      BatchFields reply;
      // Answers are taken before `closed` is looked at, so a worker that replied and then exited
      // still has its result counted.
      while (worker.buffer.Next(payload)) {
        if (worker.state != WorkerState::kBusy) continue;  // a late answer of a killed worker
        // The exact count matters, since FromReply indexes the fields directly.
        if (!BatchWire::Decode(payload, reply) || reply.size() != static_cast<std::size_t>(BatchReplyField::kCount)) {
          discard(worker);
          finish(worker, Lost(BatchStatus::kCrashed, "the worker sent a malformed answer", jobs[worker.job].path,
                              std::chrono::duration<double>(Clock::now() - worker.started).count()));
          // The worker is already killed and reaped here, so the handling of a closed pipe must
          // not run for it again.
          closed = false;
          break;
        }
        finish(worker, FromReply(reply));
      }
      if (closed && worker.state != WorkerState::kGone) {
        if (worker.state == WorkerState::kKilled) {
          // Waits only for what is left of the grace that began with the kill, not for a new full
          // period.
          const int status = Reap(worker.pid, std::chrono::duration<double>(worker.deadline - Clock::now()).count());
          if (status < 0) {
            m_abandoned.push_back(worker.pid);
            ended(worker, status);
            continue;
          }
          ended(worker, status);
        } else {
          // Its answers stopped: it is ending, or it closed them and must be ended.
          int status = Reap(worker.pid, 1.0);
          if (status < 0) {
            ::kill(worker.pid, SIGKILL);
            status = Reap(worker.pid, m_settings.killGrace);
            if (status < 0) m_abandoned.push_back(worker.pid);
          }
          ended(worker, status);
        }
      }
    }

    const Clock::time_point now = Clock::now();
    // Deadlines are checked after the replies were read, so an answer that arrived in this round
    // beats the time limit.
    for (Worker& worker : workers) {
      if (worker.state == WorkerState::kBusy && m_settings.timeout > 0 && now >= worker.deadline) {
        ::kill(worker.pid, m_settings.killSignal);
        worker.state = WorkerState::kKilled;
        // The same field now holds the end of the grace. With a timeout of 30 s and a grace of 5
        // s, a file is given up about 35 s after its start.
        worker.deadline = now + grace;
      } else if (worker.state == WorkerState::kKilled && now >= worker.deadline) {
        // Not even SIGKILL ended it (an uninterruptible read): leave it behind.
        const int status = Reap(worker.pid, 0);
        if (status < 0) m_abandoned.push_back(worker.pid);
        ended(worker, status);
      }
    }
  }
  // Closing the request streams ends the idle workers.
  for (Worker& worker : workers) {
    if (worker.state == WorkerState::kGone) continue;
    // Noted before the pipes are closed: an idle worker may end by itself, while one still holding
    // a file, as after Stop, is killed at once.
    const bool idle = worker.state == WorkerState::kIdle;
    CloseFds(worker);
    if (!idle) ::kill(worker.pid, SIGKILL);
    // An idle worker that ignores the closed pipe gets one grace period, then SIGKILL and a second
    // one before it counts as abandoned.
    if (Reap(worker.pid, m_settings.killGrace) < 0) {
      ::kill(worker.pid, SIGKILL);
      if (Reap(worker.pid, m_settings.killGrace) < 0) m_abandoned.push_back(worker.pid);
    }
  }
}

}  // namespace ebomhost

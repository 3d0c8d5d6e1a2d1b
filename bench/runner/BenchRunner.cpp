/*
 * Measures one command by forking, running it with execvp and reaping it with wait4, which hands
 * over that child's resource usage. A close-on-exec pipe tells a failed start from a command that
 * itself exits with 127: a successful exec closes the child's end without a byte, a failure sends
 * errno first. The wall clock stops right after the wait, before the pipe is read. The measurement
 * is reset at the start, so early returns leave the times at zero.
 */
#include "BenchRunner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
double Seconds(const timeval& value) { return static_cast<double>(value.tv_sec) + value.tv_usec / 1e6; }

double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// In the child between fork and exec: only async-signal-safe calls. A failure is
// passed to the parent as an errno value on the close-on-exec pipe.
[[noreturn]] void StartChild(char* const* argv, const char* stdoutPath, int report) {
  if (stdoutPath != nullptr) {
    int fd = ::open(stdoutPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) {
      // errno is saved at once, since the write may change it.
      int code = errno;
      (void)!::write(report, &code, sizeof(code));
      ::_exit(127);
    }
  }
  ::execvp(argv[0], argv);
  int code = errno;
  (void)!::write(report, &code, sizeof(code));
  ::_exit(127);
}
}  // namespace

bool BenchRunCommand(const std::vector<std::string>& command, const std::string& stdoutPath,
                     BenchMeasurement& measurement) {
  measurement = BenchMeasurement();
  if (command.empty()) {
    measurement.error = "no command given";
    measurement.exitCode = 127;
    return false;
  }
  std::vector<char*> argv;
  // The pointers lead into the strings of command, which stay in place until the exec; execvp
  // needs the null after the last one.
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    measurement.error = std::string("cannot create a pipe: ") + std::strerror(errno);
    measurement.exitCode = 127;
    return false;
  }
  // Output this process still buffers goes out first, so it cannot appear after the command's own.
  std::fflush(nullptr);
  double start = Now();
  pid_t child = ::fork();
  if (child < 0) {
    measurement.error = std::string("cannot fork: ") + std::strerror(errno);
    measurement.exitCode = 127;
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  // The parent closes its own write end next; while that stayed open, the read below would wait
  // forever after a successful exec.
  if (child == 0) StartChild(argv.data(), stdoutPath.empty() ? nullptr : stdoutPath.c_str(), report[1]);
  ::close(report[1]);
  int status = 0;
  rusage usage;
  std::memset(&usage, 0, sizeof(usage));
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  measurement.wallSeconds = Now() - start;
  int code = 0;
  ssize_t got;
  while ((got = ::read(report[0], &code, sizeof(code))) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  measurement.userSeconds = Seconds(usage.ru_utime);
  measurement.systemSeconds = Seconds(usage.ru_stime);
  measurement.maxRssKiB = usage.ru_maxrss;
  // A whole int means the start failed; 0 bytes, the end of file, mean that exec succeeded.
  if (got == static_cast<ssize_t>(sizeof(code))) {
    measurement.error = "cannot run " + command[0] + ": " + std::strerror(code);
    measurement.exitCode = 127;
    return false;
  }
  if (WIFEXITED(status)) {
    measurement.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    measurement.signal = WTERMSIG(status);
  }
  return true;
}

std::string BenchFormatMeasurement(const BenchMeasurement& measurement) {
  char line[256];
  std::snprintf(line, sizeof(line), "bench-run wall_s=%.6f user_s=%.6f sys_s=%.6f maxrss_kib=%ld exit=%d signal=%d",
                measurement.wallSeconds, measurement.userSeconds, measurement.systemSeconds, measurement.maxRssKiB,
                measurement.exitCode, measurement.signal);
  return line;
}

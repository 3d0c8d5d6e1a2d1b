/*
 * Forks, points the child's stdout and stderr at files and replaces the child with ebom, while the
 * parent polls without blocking until the child exits or the deadline passes. The report is then
 * put together from the wait status, the resource usage of that child and its stderr file, which
 * lies in a scratch folder that lives as long as the call.
 */
#include "IsolatedHost.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/TestFiles.h"

namespace hostiletest {

HostReport RunHostInChild(const std::vector<std::string>& arguments, int deadlineSeconds, const std::string& output) {
  torvtest::ScratchFolder scratch;
  const std::string errors = scratch / "stderr";
  std::vector<std::string> words{TORVEBOM_BIN_DIR "/ebom"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so nothing may be added to words from here on.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  HostReport report;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return report;
  if (child == 0) {
    const int out = output.empty() ? ::open("/dev/null", O_WRONLY) : ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  const auto deadline = start + std::chrono::seconds(deadlineSeconds);
  int status = 0;
  bool killed = false;
  struct rusage usage {};
  // wait4 returns 0 while the child still runs; usage is filled once it is reaped.
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      killed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  report.peakKiB = usage.ru_maxrss;
  report.milliseconds = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  report.errors = torvtest::ReadBytes(errors);
  report.finished = !killed;
  report.peakKiB = usage.ru_maxrss;
  // A child ended by SIGKILL, signal 9, reads as 137.
  report.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return report;
}

}  // namespace hostiletest

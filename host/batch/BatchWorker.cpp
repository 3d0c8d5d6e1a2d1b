/*
 * Answers batch requests one by one until the request stream ends, sending back what each run
 * printed and cost. Serve first moves the two streams off descriptors 0 and 1, then points stdout
 * and stderr at memory files around each run. A file whose size and time still match the request
 * is answered without a run. Buffers are flushed before and after a run, because the capture works
 * on descriptors and buffered text would otherwise land in the wrong file's reply.
 */
#include "host/batch/BatchWorker.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "host/batch/BatchWire.h"

namespace ebomhost {
namespace {

// A memory file that stands in for stdout or stderr while one file is handled.
class CaughtStream {
 public:
  CaughtStream(int target, const char* name) : m_target(target), m_fd(::memfd_create(name, MFD_CLOEXEC)) {}
  ~CaughtStream() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CaughtStream(const CaughtStream&) = delete;
  CaughtStream& operator=(const CaughtStream&) = delete;
  bool Ok() const { return m_fd >= 0; }
  // After dup2 the target shares this file's offset, so truncating needs the rewind as well;
  // otherwise the next text would start at the old offset, behind a gap of zero bytes.
  void Start() {
    (void)::ftruncate(m_fd, 0);
    (void)::lseek(m_fd, 0, SEEK_SET);
    (void)::dup2(m_fd, m_target);
  }
  // The seek to the end gives the size and pread reads from 0 regardless of the offset. An empty
  // capture or a failed seek gives an empty string.
  std::string Take() const {
    std::string text;
    const off_t size = ::lseek(m_fd, 0, SEEK_END);
    if (size <= 0) return text;
    text.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::pread(m_fd, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
  }

 private:
  int m_target;
  int m_fd;
};

// The kernel's high-water mark of resident memory, reset before each file so that
// it measures that file alone.
void ResetPeak() {
  const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::write(fd, "5", 1);
  ::close(fd);
}

// Skips the six characters of "VmHWM:" and turns kilobytes into bytes: 2048 kB gives 2097152.
// Without such a line the answer is 0.
long long PeakBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
  return 0;
}

// Copies fd to a descriptor of 10 or above and puts /dev/null in its place, so a read of stdin
// meets the end of the file. A failed copy gives -1, which Serve checks.
int MoveAside(int fd) {
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    (void)::dup2(null, fd);
    ::close(null);
  }
  return moved;
}

void Flush() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
}
}  // namespace

int BatchWorker::Serve(const std::function<CommandResult(const std::string&)>& runOne) {
  // The request and reply streams move away from 0 and 1, which the subcommand uses.
  const int requests = MoveAside(STDIN_FILENO);
  const int replies = MoveAside(STDOUT_FILENO);
  CaughtStream out(STDOUT_FILENO, "ebom-out");
  CaughtStream err(STDERR_FILENO, "ebom-err");
  if (requests < 0 || replies < 0 || !out.Ok() || !err.Ok()) return 2;
  BatchFields request;
  while (BatchWire::Receive(requests, request)) {
    if (request.size() != static_cast<std::size_t>(BatchRequestField::kCount)) return 2;
    const std::string& path = request[static_cast<std::size_t>(BatchRequestField::kPath)];
    BatchFields reply(static_cast<std::size_t>(BatchReplyField::kCount));
    auto set = [&reply](BatchReplyField field, std::string value) {
      reply[static_cast<std::size_t>(field)] = std::move(value);
    };
    // Taken before the run, so a file that changes while it is read is reported with its earlier
    // stamp.
    struct stat info;
    const bool known = ::stat(path.c_str(), &info) == 0;
    const long long size = known ? static_cast<long long>(info.st_size) : -1;
    const long long mtime =
        known ? static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec : -1;
    set(BatchReplyField::kSize, std::to_string(size));
    set(BatchReplyField::kMtime, std::to_string(mtime));
    // The stamps are compared as decimal text, the time in nanoseconds: 5 s and 20 ns is
    // "5000000020". When it matches, the reply's run fields stay empty.
    const bool unchanged = known && S_ISREG(info.st_mode) &&
                           request[static_cast<std::size_t>(BatchRequestField::kSize)] == std::to_string(size) &&
                           request[static_cast<std::size_t>(BatchRequestField::kMtime)] == std::to_string(mtime);
    set(BatchReplyField::kUnchanged, unchanged ? "1" : "0");
    if (!unchanged) {
      ResetPeak();
      Flush();
      out.Start();
      err.Start();
      const auto start = std::chrono::steady_clock::now();
      const CommandResult result = runOne(path);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      Flush();
      set(BatchReplyField::kExitCode, std::to_string(static_cast<int>(result.code)));
      set(BatchReplyField::kPeakBytes, std::to_string(PeakBytes()));
      set(BatchReplyField::kSeconds, std::to_string(seconds));
      set(BatchReplyField::kOut, out.Take());
      set(BatchReplyField::kErr, err.Take());
      nlohmann::ordered_json note = nlohmann::ordered_json::object();
      if (!result.summary.is_null()) note["summary"] = result.summary;
      if (!result.findings.is_null()) note["findings"] = result.findings;
      set(BatchReplyField::kNote, note.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
      // Hand the memory of a big file back, so the next file starts small.
      ::malloc_trim(0);
    }
    if (!BatchWire::Send(replies, reply)) return 2;
  }
  return 0;
}

}  // namespace ebomhost

#include "road/TORVEBOMRoadOutputFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "road/TORVEBOMRoadFailure.h"


namespace {
// The temporary files not yet committed, for the signal handler: fixed slots of
// copied names, so that the handler only reads memory and calls unlink.
constexpr int kSlots = 16;
std::atomic<char*> g_pending[kSlots];

int Register(const std::string& path) {
  char* copy = ::strdup(path.c_str());
  if (copy == nullptr) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    char* none = nullptr;
    if (g_pending[slot].compare_exchange_strong(none, copy)) return slot;
  }
  std::free(copy);
  return -1;
}

void Unregister(int slot) {
  if (slot < 0) return;
  std::free(g_pending[slot].exchange(nullptr));
}

extern "C" void RemovePendingAndEnd(int signal) {
  for (auto& pending : g_pending) {
    char* path = pending.exchange(nullptr);
    if (path != nullptr) ::unlink(path);  // the name stays allocated: the process ends
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// The mode a new file gets from the process's umask, or the mode of the file replaced.
mode_t ModeFor(const std::string& output) {
  struct stat info;
  if (::stat(output.c_str(), &info) == 0) return info.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

[[noreturn]] void Fail(const std::string& output, const std::string& sentence, int error) {
  throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::Write, output, sentence, error);
}
}  // namespace

TORVEBOMRoadOutputFile::TORVEBOMRoadOutputFile(const std::string& output, Special special) : m_output(output) {
  const std::size_t slash = output.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
  if (name.empty()) Fail(output, "cannot write " + output + ": no file name given", 0);
  struct stat info;
  if (::stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    Fail(output, "cannot write " + output + ": it is a folder", EISDIR);
  if (::stat(output.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (special == Special::kRefuse) Fail(output, "cannot write " + output + ": it is not a regular file", 0);
    m_path = output;
    m_inPlace = true;
    return;
  }
  std::string pattern = folder + "." + name + ".XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  // The ending signals wait until the file is in the handler's list.
  sigset_t ending;
  sigset_t before;
  sigemptyset(&ending);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
  ::pthread_sigmask(SIG_BLOCK, &ending, &before);
  const int descriptor = ::mkstemp(path.data());
  const int error = errno;
  if (descriptor >= 0) m_slot = Register(path.data());
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (descriptor < 0 && error == ENOENT) {
    const std::string missing = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    Fail(output, "cannot write " + output + ": the folder " + missing + " does not exist", error);
  }
  if (descriptor < 0) Fail(output, "cannot write " + output + ": " + std::strerror(error), error);
  m_path = path.data();
  ::fchmod(descriptor, ModeFor(output));
  ::close(descriptor);
}

void TORVEBOMRoadOutputFile::RemoveOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = RemovePendingAndEnd;
    sigemptyset(&action.sa_mask);
    struct sigaction old {};
    // A signal the caller ignores (nohup) stays ignored.
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

TORVEBOMRoadOutputFile::~TORVEBOMRoadOutputFile() {
  if (!m_committed && !m_inPlace) std::remove(m_path.c_str());
  Unregister(m_slot);
}

void TORVEBOMRoadOutputFile::Commit() {
  if (m_inPlace) {
    m_committed = true;
    return;
  }
  // On the disk before it takes the output's name: after a power loss the output is the
  // old file or the whole new one, never an empty one.
  const int descriptor = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0 || ::fsync(descriptor) != 0) {
    const int error = errno;
    if (descriptor >= 0) ::close(descriptor);
    Fail(m_output, "cannot write " + m_output + ": " + std::strerror(error), error);
  }
  ::close(descriptor);
  if (std::rename(m_path.c_str(), m_output.c_str()) != 0) {
    const int error = errno;
    Fail(m_output, "cannot write " + m_output + ": " + std::strerror(error), error);
  }
  m_committed = true;
  Unregister(m_slot);
  m_slot = -1;
  // The new name is on the disk when its folder is.
  const std::size_t slash = m_output.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : m_output.substr(0, slash);
  const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderDescriptor >= 0) {
    ::fsync(folderDescriptor);
    ::close(folderDescriptor);
  }
}

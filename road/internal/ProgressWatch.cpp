/*
 * Follows another reader's progress through a file by looking at this process's own descriptors
 * under /proc, which ties it to Linux. The constructor resolves the path and starts a thread; the
 * thread polls and reports until the destructor sets m_stop, wakes it and joins it.
 */
#include "road/internal/ProgressWatch.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <utility>

namespace torvroad {
namespace {
std::string LinkTarget(const std::string& link) {
  char target[PATH_MAX];
  // readlink writes no terminating null, so the string is built from the returned length.
  ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}
}  // namespace

ProgressWatch::ProgressWatch(const std::string& path, long long size, Report report)
    : m_size(size), m_report(std::move(report)) {
  if (!m_report) return;
  char resolved[PATH_MAX];
  // The links under /proc/self/fd show absolute, resolved paths, so the path must have that form
  // to compare equal.
  if (::realpath(path.c_str(), resolved) == nullptr) return;
  m_resolved = resolved;
  m_thread = std::thread([this] { Run(); });
}

ProgressWatch::~ProgressWatch() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void ProgressWatch::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // False after 250 ms without a stop, which runs the body. The mutex is held during the report,
  // so the destructor waits for a report in progress.
  while (!m_wake.wait_for(lock, std::chrono::milliseconds(250), [this] { return m_stop; })) {
    long long done = Position();
    if (done >= 0) m_report(done, m_size);
  }
}

long long ProgressWatch::Position() {
  // The number may have been closed and given to another file since the last poll, so it is
  // checked again before use.
  if (m_descriptor >= 0 && LinkTarget("/proc/self/fd/" + std::to_string(m_descriptor)) != m_resolved)
    m_descriptor = -1;
  if (m_descriptor < 0) {
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) return -1;
    while (dirent* entry = ::readdir(folder)) {
      if (entry->d_name[0] == '.') continue;
      if (LinkTarget(std::string("/proc/self/fd/") + entry->d_name) == m_resolved) {
        m_descriptor = std::atoi(entry->d_name);
        break;
      }
    }
    ::closedir(folder);
    if (m_descriptor < 0) return -1;
  }
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(m_descriptor));
  std::string key;
  long long position = -1;
  // The file holds words such as "pos: 4096"; the number after that key is the offset.
  while (info >> key)
    if (key == "pos:" && info >> position) break;
  return position;
}

}  // namespace torvroad

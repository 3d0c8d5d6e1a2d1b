#include "host/ReadProgress.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "host/output/ErrorStream.h"

namespace ebomhost {
namespace {
std::string LinkTarget(const std::string& link) {
  char target[PATH_MAX];
  ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}
}  // namespace

ReadProgress::ReadProgress(const std::string& path, long long size, bool enabled) : m_path(path), m_size(size) {
  if (!enabled || size <= kThreshold) return;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return;
  m_resolved = resolved;
  std::size_t slash = path.rfind('/');
  m_name = slash == std::string::npos ? path : path.substr(slash + 1);
  m_thread = std::thread([this] { Run(); });
}

ReadProgress::~ReadProgress() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
  ErrorStream::ClearProgress();
}

std::string ReadProgress::Text(const std::string& name, long long done, long long size) {
  constexpr double kMegabyte = 1024.0 * 1024.0;
  int percent = size > 0 ? static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(size)) : 0;
  if (percent > 100) percent = 100;
  char text[96];
  std::snprintf(text, sizeof text, ": %d%% (%.0f of %.0f MB)", percent, static_cast<double>(done) / kMegabyte,
                static_cast<double>(size) / kMegabyte);
  return "ebom: reading " + name + text;
}

void ReadProgress::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_wake.wait_for(lock, std::chrono::milliseconds(250), [this] { return m_stop; })) {
    long long done = Position();
    if (done >= 0) ErrorStream::ShowProgress(Text(m_name, done, m_size));
  }
}

long long ReadProgress::Position() {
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
  while (info >> key)
    if (key == "pos:" && info >> position) break;
  return position;
}

}  // namespace ebomhost

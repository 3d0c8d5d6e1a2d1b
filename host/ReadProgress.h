#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace ebomhost {

// While the library reads a file above kThreshold, shows on stderr (when enabled) how
// far it has come, from the offset of the file's open descriptor, four times a second.
// Stops and clears its line when destroyed; never touches the library.
class ReadProgress {
 public:
  static constexpr long long kThreshold = 50LL * 1024 * 1024;

  ReadProgress(const std::string& path, long long size, bool enabled);
  ~ReadProgress();
  ReadProgress(const ReadProgress&) = delete;
  ReadProgress& operator=(const ReadProgress&) = delete;

  // "ebom: reading <name>: 37% (250 of 680 MB)".
  static std::string Text(const std::string& name, long long done, long long size);

 private:
  void Run();
  // The offset of the descriptor open on the file; -1 while none is found.
  long long Position();

  std::string m_path;
  std::string m_resolved;
  std::string m_name;
  long long m_size;
  int m_descriptor = -1;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace ebomhost

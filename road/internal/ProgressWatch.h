#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace torvroad {

// While the library reads a file, tells `report` four times a second how far it has
// come, from the offset of the file's open descriptor, on a thread of its own. Stops
// when destroyed; never touches the library. Does nothing without `report`.
class ProgressWatch {
 public:
  using Report = std::function<void(long long done, long long size)>;

  ProgressWatch(const std::string& path, long long size, Report report);
  ~ProgressWatch();
  ProgressWatch(const ProgressWatch&) = delete;
  ProgressWatch& operator=(const ProgressWatch&) = delete;

 private:
  void Run();
  // The offset of the descriptor open on the file; -1 while none is found.
  long long Position();

  std::string m_resolved;
  long long m_size;
  Report m_report;
  int m_descriptor = -1;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace torvroad

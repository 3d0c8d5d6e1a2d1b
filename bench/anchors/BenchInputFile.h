#pragma once
#include <cstddef>

// A file read in blocks with read(2), for the reading anchors. Owns the descriptor.
class BenchInputFile {
 public:
  // Opens the file; Ok() is false (and a message went to stderr) when that failed.
  BenchInputFile(const char* path, const char* program);
  ~BenchInputFile();
  BenchInputFile(const BenchInputFile&) = delete;
  BenchInputFile& operator=(const BenchInputFile&) = delete;

  bool Ok() const { return m_fd >= 0 && !m_failed; }
  // Fills up to size bytes; 0 at the end of the file and after a read error (Ok()
  // then turns false and the error was reported).
  std::size_t Read(void* buffer, std::size_t size);

 private:
  int m_fd;
  bool m_failed = false;
  const char* m_path;
  const char* m_program;
};

constexpr std::size_t kBenchBlockSize = 64 * 1024;

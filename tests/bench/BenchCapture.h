#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

// A C stream that collects what is written to it in memory, for the sink tests.
class BenchCapture {
 public:
  BenchCapture() : m_stream(open_memstream(&m_data, &m_size)) {}
  ~BenchCapture() {
    if (m_stream != nullptr) std::fclose(m_stream);
    std::free(m_data);
  }
  BenchCapture(const BenchCapture&) = delete;
  BenchCapture& operator=(const BenchCapture&) = delete;

  std::FILE* Stream() { return m_stream; }
  // Everything written so far (flushes the stream first).
  std::string Text() {
    std::fflush(m_stream);
    return std::string(m_data, m_size);
  }

 private:
  char* m_data = nullptr;
  std::size_t m_size = 0;
  std::FILE* m_stream;
};

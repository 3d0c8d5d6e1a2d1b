#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace ebomhost {

// Texts that wait for their turn in a batch (the output of a file read before the one
// still running), held in memory up to a limit and past it in a temporary file that
// has no name, so that a run over many files holds a bounded part of their output.
class BatchSpill {
 public:
  // Where a text went: in memory (`text`) or at `offset` in the file.
  struct Held {
    std::string text;
    long long offset = -1;
    std::size_t size = 0;
  };

  explicit BatchSpill(std::size_t limit) : m_limit(limit) {}
  ~BatchSpill();
  BatchSpill(const BatchSpill&) = delete;
  BatchSpill& operator=(const BatchSpill&) = delete;

  // Takes `text` (left empty); kept in memory while the held bytes stay within the
  // limit or when the file cannot take it.
  Held Hold(std::string&& text);
  // The text back; the memory it held is given back to the limit.
  std::string Take(Held&& held);
  // Bytes held in memory now.
  std::size_t InMemory() const { return m_inMemory; }
  // Bytes written to the file so far.
  long long Spilled() const { return m_end; }

 private:
  bool OpenFile();

  std::size_t m_limit;
  std::size_t m_inMemory = 0;
  std::FILE* m_file = nullptr;
  bool m_fileFailed = false;
  long long m_end = 0;
};

}  // namespace ebomhost

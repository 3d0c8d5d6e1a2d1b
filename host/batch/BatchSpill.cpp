/*
 * Keeps waiting texts in memory or in one unnamed temporary file, opened when first needed. Hold
 * picks the place and returns a ticket, which Take turns back into the text. Both move the same
 * file position, so each seeks before it reads or writes.
 */
#include "host/batch/BatchSpill.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace ebomhost {

BatchSpill::~BatchSpill() {
  if (m_file != nullptr) std::fclose(m_file);
}

// A failed attempt is remembered and not repeated; texts then stay in memory.
bool BatchSpill::OpenFile() {
  if (m_file != nullptr) return true;
  if (m_fileFailed) return false;
  const char* folder = ::getenv("TMPDIR");
  std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/ebom-batch.XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  const int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
  if (descriptor >= 0) {
    ::unlink(path.data());  // gone with the process, however it ends
    m_file = ::fdopen(descriptor, "w+b");
    if (m_file == nullptr) ::close(descriptor);
  }
  m_fileFailed = m_file == nullptr;
  return m_file != nullptr;
}

BatchSpill::Held BatchSpill::Hold(std::string&& text) {
  Held held;
  held.size = text.size();
  // With a limit of 64 and 60 held, a text of 10 goes to the file, while a later one of 3 stays in
  // memory. After a short write `m_end` hasn't moved, so the next write covers the remnant.
  if (m_inMemory + text.size() > m_limit && !text.empty() && OpenFile() &&
      std::fseek(m_file, static_cast<long>(m_end), SEEK_SET) == 0 &&
      std::fwrite(text.data(), 1, text.size(), m_file) == text.size()) {
    held.offset = m_end;
    m_end += static_cast<long long>(text.size());
    text.clear();
    text.shrink_to_fit();
    return held;
  }
  m_inMemory += text.size();
  held.text = std::move(text);
  text.clear();
  return held;
}

std::string BatchSpill::Take(Held&& held) {
  // A negative offset marks a text that never left memory.
  if (held.offset < 0) {
    m_inMemory -= held.text.size();
    return std::move(held.text);
  }
  std::string text(held.size, '\0');
  if (std::fflush(m_file) != 0 || std::fseek(m_file, static_cast<long>(held.offset), SEEK_SET) != 0 ||
      std::fread(&text[0], 1, text.size(), m_file) != text.size())
    return "ebom: this file's output was set aside on the disk and could not be read back\n";
  return text;
}

}  // namespace ebomhost

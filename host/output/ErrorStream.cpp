/*
 * Serialises writes to stderr behind one mutex, with a flag that remembers whether a progress line
 * is on screen and must be erased before a whole line is written.
 */
#include "host/output/ErrorStream.h"

#include <cstdio>
#include <mutex>

#include "host/output/SafeText.h"

namespace ebomhost {
namespace {
std::mutex g_mutex;
bool g_progressShown = false;

// The caller holds g_mutex, which is not recursive, so locking it here again must not happen. The
// sequence returns to the first column and erases to the line's end.
void ClearLocked() {
  if (!g_progressShown) return;
  std::fputs("\r\033[K", stderr);
  g_progressShown = false;
}
}  // namespace

void ErrorStream::WriteLine(const std::string& text) {
  const std::string line = TerminalText(text);  // names and paths from files stay on this line
  std::lock_guard<std::mutex> lock(g_mutex);
  ClearLocked();
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void ErrorStream::ShowProgress(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::fputs("\r\033[K", stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  g_progressShown = true;
}

void ErrorStream::ClearProgress() {
  std::lock_guard<std::mutex> lock(g_mutex);
  ClearLocked();
  std::fflush(stderr);
}

}  // namespace ebomhost

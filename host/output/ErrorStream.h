#pragma once
#include <string>

namespace ebomhost {

// The host's stderr: whole lines from any thread, and one progress line that later
// lines replace, so that a message never lands in the middle of the progress text.
class ErrorStream {
 public:
  ErrorStream() = delete;

  // Writes `text` and a line end; clears a progress line first.
  static void WriteLine(const std::string& text);
  // Shows `text` as the progress line (in place of the one before); no line end.
  static void ShowProgress(const std::string& text);
  static void ClearProgress();
};

}  // namespace ebomhost

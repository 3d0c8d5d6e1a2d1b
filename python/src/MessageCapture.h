#pragma once
#include <string>
#include <vector>

#include "platform/base/TORVMessages.h"

namespace torvebompy {

// Collects the library's messages that the current thread emits while it lives, so
// that loads on several threads each see their own. Messages of a thread without a
// capture go to stderr as the library prints them. The sink behind it is installed
// for the process by InstallMessageSink.
class MessageCapture {
 public:
  struct Message {
    TORVMessageKind kind;
    std::string text;
  };

  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  const std::vector<Message>& Messages() const noexcept { return m_messages; }
  // The messages as "kind: text" lines without their line ends.
  std::vector<std::string> Lines() const;
  // The text of the last error (or fatal report), without its line end; empty if none.
  std::string LastError() const;
  // Line and column of the first error that reports "line N, column M" (or "line = N,
  // col = M"), and its text; false when no error gives a position.
  bool FindPosition(int& line, int& column, std::string& text) const;

  // Called by the sink.
  void Add(TORVMessageKind kind, const char* text);

 private:
  std::vector<Message> m_messages;
  MessageCapture* m_outer;
};

// Installs the capturing sink once for the process.
void InstallMessageSink();

}  // namespace torvebompy

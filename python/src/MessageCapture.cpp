/*
 * Sorts the library's messages by thread: CapturingSink hands each one to the capture that
 * t_capture points to, or prints it to stderr when the thread has none. A constructor makes its
 * capture current and the destructor brings back m_outer, so nested captures of one thread must
 * end in reverse order, on the thread that made them. The const methods then search or format the
 * stored messages.
 */
#include "MessageCapture.h"

#include <cstdio>
#include <cstring>

#include "host/MessageWords.h"

namespace torvebompy {
namespace {

thread_local MessageCapture* t_capture = nullptr;

class CapturingSink : public TORVMessageSink {
 public:
  void Receive(TORVMessageKind kind, const char* text) override {
    if (t_capture != nullptr) {
      t_capture->Add(kind, text);
      return;
    }
    std::fprintf(stderr, "torvebom: %s: %s", TORVMessages::KindName(kind), text);
    const std::size_t length = std::strlen(text);
    if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
  }
};

std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool IsError(TORVMessageKind kind) { return kind == TORVMessageKind::Error || kind == TORVMessageKind::Assert; }

bool ScanPosition(const std::string& text, const char* format, int& line, int& column) {
  const char* at = std::strstr(text.c_str(), "line");
  while (at != nullptr) {
    if (std::sscanf(at, format, &line, &column) == 2) return true;
    at = std::strstr(at + 1, "line");
  }
  return false;
}
}  // namespace

MessageCapture::MessageCapture() : m_outer(t_capture) { t_capture = this; }

MessageCapture::~MessageCapture() { t_capture = m_outer; }

// Copies the text into a std::string, so the sink's pointer need not outlive the call.
void MessageCapture::Add(TORVMessageKind kind, const char* text) { m_messages.push_back({kind, text}); }

std::vector<std::string> MessageCapture::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(m_messages.size());
  for (const Message& message : m_messages) {
    std::string text = WithoutLineEnd(message.text);
    if (message.kind == TORVMessageKind::Warning) text = ebomhost::ExternalEntityWords(text);
    lines.push_back(std::string(TORVMessages::KindName(message.kind)) + ": " + text);
  }
  return lines;
}

std::string MessageCapture::LastError() const {
  for (auto message = m_messages.rbegin(); message != m_messages.rend(); ++message)
    if (IsError(message->kind)) return WithoutLineEnd(message->text);
  return std::string();
}

bool MessageCapture::FindPosition(int& line, int& column, std::string& text) const {
  // The SAX driver's report says what is wrong; the reader's handler's only where.
  for (const char* format : {"line %d, column %d", "line = %d, col = %d"}) {
    // The format is the outer loop, so a later error in the first format wins over an earlier one
    // in the second.
    for (const Message& message : m_messages) {
      if (IsError(message.kind) && ScanPosition(message.text, format, line, column)) {
        text = WithoutLineEnd(message.text);
        return true;
      }
    }
  }
  return false;
}

void InstallMessageSink() {
  // Never destroyed: the library may still report while the interpreter exits.
  static CapturingSink* const sink = new CapturingSink;
  static const bool installed = (TORVMessages::SetSink(sink), true);
  (void)installed;
}

}  // namespace torvebompy

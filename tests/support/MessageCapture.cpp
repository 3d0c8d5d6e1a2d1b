/*
 * Installs itself as the message sink and puts the previous sink back at the end, so nested
 * captures must end in the reverse order of their making.
 */
#include "tests/support/MessageCapture.h"

namespace torvtest {

MessageCapture::MessageCapture() : m_previous(TORVMessages::SetSink(this)) {}

MessageCapture::~MessageCapture() { TORVMessages::SetSink(m_previous); }

// The text is copied into a string, so the sender's buffer need not outlive the call.
void MessageCapture::Receive(TORVMessageKind kind, const char* text) { messages.emplace_back(kind, text); }

int MessageCapture::Count(TORVMessageKind kind, const std::string& part) const {
  int count = 0;
  for (const auto& message : messages)
    if (message.first == kind && message.second.find(part) != std::string::npos) ++count;
  return count;
}

std::vector<std::string> MessageCapture::Texts(TORVMessageKind kind) const {
  std::vector<std::string> texts;
  for (const auto& message : messages)
    if (message.first == kind) texts.push_back(message.second);
  return texts;
}

}  // namespace torvtest

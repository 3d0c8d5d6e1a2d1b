#pragma once
// Every message of the framework channels while the capture lives.
#include <string>
#include <utility>
#include <vector>

#include "platform/base/TORVMessages.h"

namespace torvtest {

class MessageCapture : public TORVMessageSink {
 public:
  MessageCapture();
  ~MessageCapture() override;
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
  void Receive(TORVMessageKind kind, const char* text) override;

  // Messages of that kind whose text contains `part`.
  int Count(TORVMessageKind kind, const std::string& part = "") const;
  // The texts of that kind, in order.
  std::vector<std::string> Texts(TORVMessageKind kind) const;

  std::vector<std::pair<TORVMessageKind, std::string>> messages;

 private:
  TORVMessageSink* m_previous;
};

}  // namespace torvtest

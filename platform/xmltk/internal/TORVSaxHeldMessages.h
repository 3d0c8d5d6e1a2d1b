#pragma once
// Holds back the messages that one thread prints while it lives (others pass straight
// on), so that a reading attempt that is abandoned leaves no message behind.
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/TORVMessages.h"

namespace torvsax {

class HeldMessages : public TORVMessageSink {
 public:
  // Past this many held messages the attempt is better made another way.
  static constexpr std::size_t kMostHeld = 256;

  HeldMessages();
  ~HeldMessages() override;  // puts the sink before it back; what is still held is dropped
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  void Receive(TORVMessageKind kind, const char* text) override;
  bool Overflowed() const noexcept { return m_held.size() > kMostHeld; }
  // Stops holding and prints what was held, in order.
  void Release();
  // Stops holding and forgets what was held.
  void Drop();

 private:
  void Pass(TORVMessageKind kind, const char* text);
  void Uninstall();

  TORVMessageSink* m_previous;
  bool m_installed = true;
  std::thread::id m_thread;
  std::vector<std::pair<TORVMessageKind, std::string>> m_held;
};

}  // namespace torvsax

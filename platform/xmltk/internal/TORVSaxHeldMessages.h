#pragma once
// Holds back the messages that the calling thread prints while it lives (other threads'
// go their way as before), so that a reading attempt that is abandoned leaves no
// message behind.
#include <string>
#include <utility>
#include <vector>

#include "platform/base/TORVMessages.h"

namespace torvsax {

class HeldMessages : public TORVMessageSink {
 public:
  // Past this many held messages the attempt is better made another way.
  static constexpr std::size_t kMostHeld = 256;

  HeldMessages();
  ~HeldMessages() override;  // uninstalls itself; what is still held is dropped
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  void Receive(TORVMessageKind kind, const char* text) override;
  bool Overflowed() const noexcept { return m_held.size() > kMostHeld; }
  // Stops holding and prints what was held, in order, where it would have gone.
  void Release();
  // Stops holding and forgets what was held.
  void Drop();

 private:
  void Uninstall() noexcept;

  TORVMessageSink* m_previous;  // the thread's sink before this one
  bool m_installed = true;
  std::vector<std::pair<TORVMessageKind, std::string>> m_held;
};

}  // namespace torvsax

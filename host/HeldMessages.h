#pragma once
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/TORVMessages.h"

namespace ebomhost {

// Holds the library's messages while one file is read, so that what the end of the
// reading contradicts (the prescan's missing-unit warning once the load read a unit)
// or makes noise (the parser's lines about a file that is no E-BOM file) need not be
// shown. Installs itself for its lifetime and hands what it keeps to the sink installed
// before it; past kMostHeld messages it passes them on at once.
class HeldMessages : public TORVMessageSink {
 public:
  static constexpr std::size_t kMostHeld = 1000;
  using Message = std::pair<TORVMessageKind, std::string>;

  HeldMessages();
  ~HeldMessages() override;
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  void Receive(TORVMessageKind kind, const char* text) override;
  // The messages that arrive from now on belong to the load, not to the header.
  void BeginLoad();
  // Passes the held messages on, without the header's missing-unit warnings: the load
  // fires its own when the file really names no unit.
  void ReleaseAfterLoad();
  // Passes every held message on (when a failed reading is shown in full).
  void ReleaseAll();
  // Drops what is held.
  void Discard();
  std::vector<Message> Held() const;

 private:
  void Pass(const std::vector<Message>& messages, std::size_t headerCount, bool dropNoUnit);

  TORVMessageSink* m_previous;
  mutable std::mutex m_mutex;
  std::vector<Message> m_held;
  std::size_t m_headerCount = 0;
  bool m_inLoad = false;
};

}  // namespace ebomhost

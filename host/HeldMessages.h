#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/TORVMessages.h"

namespace ebomhost {

// Holds the library's messages while one file is read, so that what the end of the
// reading contradicts (the prescan's missing-unit warning once the load read a unit) or
// makes noise (the parser's lines about a file that is no E-BOM file) need not be shown.
// A hold catches the messages of the thread it is active on, while an Active object
// lives (the host's sink hands them over); two files read at once on two threads each
// keep their own. Past kMostHeld messages they are shown at once.
class HeldMessages {
 public:
  static constexpr std::size_t kMostHeld = 1000;
  using Message = std::pair<TORVMessageKind, std::string>;

  // Makes `hold` catch this thread's messages for its lifetime.
  class Active {
   public:
    explicit Active(HeldMessages& hold) noexcept;
    ~Active();
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;

   private:
    HeldMessages* m_previous;
  };

  HeldMessages() = default;
  // What is still held is passed on.
  ~HeldMessages();
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  // For the host's sink: true when a hold active on this thread took the message.
  static bool Take(TORVMessageKind kind, const char* text);
  // The messages that arrive from now on belong to the load, not to the header.
  void BeginLoad() noexcept { m_inLoad = true; }
  // Passes the held messages on, without the header's missing-unit warnings: the load
  // fires its own when the file really names no unit.
  void ReleaseAfterLoad();
  // Passes every held message on.
  void ReleaseAll();
  // Answers what is held and holds nothing more.
  std::vector<Message> Drain();
  // Shows messages as the library would have: through the installed sink.
  static void Pass(const std::vector<Message>& messages);

 private:
  std::vector<Message> m_held;
  std::size_t m_headerCount = 0;
  bool m_inLoad = false;
};

}  // namespace ebomhost

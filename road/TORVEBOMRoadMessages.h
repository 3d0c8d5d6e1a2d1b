#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/TORVMessages.h"
#include "road/TORVEBOMRoadExport.h"

// One message of the library, as it was emitted.
struct TORVEBOMRoadMessage {
  TORVMessageKind kind = TORVMessageKind::Info;
  std::string text;     // without its line end
  bool header = false;  // emitted while the header was read (DoLoadHeader), before the load
};

// Collects the library's messages that the calling thread emits while it lives, so that
// reads on several threads each keep their own; captures nest (the innermost one
// takes them). Messages of a thread without a capture go on to the sink that was
// installed for the process before the first capture (or to stderr without one).
class TORVEBOMROAD_EXPORT TORVEBOMRoadMessageCapture {
 public:
  // Past `mostKept` messages (0: no limit) the rest go on at once, as without a capture.
  explicit TORVEBOMRoadMessageCapture(std::size_t mostKept = 0);
  ~TORVEBOMRoadMessageCapture();
  TORVEBOMRoadMessageCapture(const TORVEBOMRoadMessageCapture&) = delete;
  TORVEBOMRoadMessageCapture& operator=(const TORVEBOMRoadMessageCapture&) = delete;

  // From now on the messages belong to the load, not to the header.
  void BeginLoad() noexcept { m_inLoad = true; }
  const std::vector<TORVEBOMRoadMessage>& Messages() const noexcept { return m_messages; }
  std::vector<TORVEBOMRoadMessage> Take() noexcept { return std::move(m_messages); }

  // Called by the process's routing sink.
  void Add(TORVMessageKind kind, const char* text);

  // The messages a successful read shows: all of them but the header's missing-unit
  // warnings, as the load fires its own when the file really names no unit.
  static std::vector<TORVEBOMRoadMessage> Shown(const std::vector<TORVEBOMRoadMessage>& messages);
  // "kind: text", as the library prints a message on stderr.
  static std::string Line(const TORVEBOMRoadMessage& message);

 private:
  std::vector<TORVEBOMRoadMessage> m_messages;
  TORVEBOMRoadMessageCapture* m_outer;
  std::size_t m_mostKept;
  bool m_inLoad = false;
};

#include "road/TORVEBOMRoadMessages.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

thread_local TORVEBOMRoadMessageCapture* t_capture = nullptr;

// The library's warning event for a file that names no unit (prescan and load alike).
constexpr const char* kNoUnitWarning = "XML file does not contain unit information, assuming unit as MILLIMETER";

// The process's sink while captures are in use: a thread's messages go to its
// capture, the others to the sink installed before.
class RoutingSink : public TORVMessageSink {
 public:
  void Receive(TORVMessageKind kind, const char* text) override {
    if (t_capture != nullptr) {
      t_capture->Add(kind, text);
      return;
    }
    PassOn(kind, text);
  }

  // To the sink installed before, as a message of no capture.
  void PassOn(TORVMessageKind kind, const char* text) {
    TORVMessageSink* previous = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      previous = m_previous;
    }
    if (previous != nullptr) {
      previous->Receive(kind, text);
      return;
    }
    // What the library does without a sink.
    const char* shown = text != nullptr ? text : "";
    const std::size_t length = std::strlen(shown);
    std::fprintf(stderr, "%s: %s%s", TORVMessages::KindName(kind), shown,
                 length > 0 && shown[length - 1] == '\n' ? "" : "\n");
  }

  // Makes this the process's sink, keeping the one it replaces.
  void Install() {
    std::lock_guard<std::mutex> lock(m_mutex);
    TORVMessageSink* replaced = TORVMessages::SetSink(this);
    if (replaced != this) m_previous = replaced;
  }

 private:
  std::mutex m_mutex;
  TORVMessageSink* m_previous = nullptr;
};

RoutingSink& Router() {
  // Never destroyed: the library may still report while the process exits.
  static RoutingSink* const router = new RoutingSink;
  return *router;
}

std::string WithoutLineEnd(const char* text) {
  std::string line = text != nullptr ? text : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}
}  // namespace

TORVEBOMRoadMessageCapture::TORVEBOMRoadMessageCapture(std::size_t mostKept)
    : m_outer(t_capture), m_mostKept(mostKept) {
  Router().Install();
  t_capture = this;
}

TORVEBOMRoadMessageCapture::~TORVEBOMRoadMessageCapture() { t_capture = m_outer; }

void TORVEBOMRoadMessageCapture::Add(TORVMessageKind kind, const char* text) {
  if (m_mostKept != 0 && m_messages.size() >= m_mostKept) {
    Router().PassOn(kind, text);
    return;
  }
  m_messages.push_back({kind, WithoutLineEnd(text), !m_inLoad});
}

std::vector<TORVEBOMRoadMessage> TORVEBOMRoadMessageCapture::Shown(const std::vector<TORVEBOMRoadMessage>& messages) {
  std::vector<TORVEBOMRoadMessage> shown;
  shown.reserve(messages.size());
  for (const TORVEBOMRoadMessage& message : messages)
    if (!(message.header && message.kind == TORVMessageKind::WarningEvent && message.text == kNoUnitWarning))
      shown.push_back(message);
  return shown;
}

std::string TORVEBOMRoadMessageCapture::Line(const TORVEBOMRoadMessage& message) {
  return std::string(TORVMessages::KindName(message.kind)) + ": " + message.text;
}

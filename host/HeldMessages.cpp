/*
 * Stands in as the message sink while a file is read and queues what arrives, until the owner
 * releases or discards it. BeginLoad splits the queue into header and load messages, which
 * ReleaseAfterLoad needs to choose what to drop.
 */
#include "host/HeldMessages.h"

#include <cstdio>


namespace ebomhost {
namespace {
// The library's warning event for a file that names no unit (prescan and load alike).
constexpr const char* kNoUnitWarning = "XML file does not contain unit information, assuming unit as MILLIMETER";

bool IsNoUnitWarning(const HeldMessages::Message& message) {
  return message.first == TORVMessageKind::WarningEvent && message.second == kNoUnitWarning;
}
}  // namespace

HeldMessages::HeldMessages() : m_previous(TORVMessages::SetSink(this)) {}

HeldMessages::~HeldMessages() {
  // The earlier sink is back in place before the remaining messages are passed on.
  TORVMessages::SetSink(m_previous);
  ReleaseAll();
}

void HeldMessages::Receive(TORVMessageKind kind, const char* text) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_held.size() < kMostHeld) {
    m_held.emplace_back(kind, text != nullptr ? text : "");
    // Stops growing at BeginLoad: three messages before it and two after leave 3, so indexes 0 to
    // 2 are the header's.
    if (!m_inLoad) m_headerCount = m_held.size();
    return;
  }
  // The mutex is released before the other sink runs, so that sink's work never happens under this
  // lock.
  lock.unlock();
  Pass({Message(kind, text != nullptr ? text : "")}, 0, false);
}

void HeldMessages::BeginLoad() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_inLoad = true;
}

std::vector<HeldMessages::Message> HeldMessages::Held() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_held;
}

void HeldMessages::ReleaseAfterLoad() {
  std::vector<Message> held;
  std::size_t headerCount = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The swap empties the queue under the lock, so each message is taken out once.
    held.swap(m_held);
    headerCount = m_headerCount;
    m_headerCount = 0;
  }
  Pass(held, headerCount, true);
}

void HeldMessages::ReleaseAll() {
  std::vector<Message> held;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    held.swap(m_held);
    m_headerCount = 0;
  }
  Pass(held, 0, false);
}

void HeldMessages::Discard() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_held.clear();
  m_headerCount = 0;
}

void HeldMessages::Pass(const std::vector<Message>& messages, std::size_t headerCount, bool dropNoUnit) {
  for (std::size_t i = 0; i < messages.size(); ++i) {
    // The same warning from the load has an index of at least headerCount and passes.
    if (dropNoUnit && i < headerCount && IsNoUnitWarning(messages[i])) continue;
    const Message& message = messages[i];
    if (m_previous != nullptr) {
      m_previous->Receive(message.first, message.second.c_str());
    } else {  // what the library does without a sink; Emit would come back here
      std::fprintf(stderr, "%s: %s%s", TORVMessages::KindName(message.first), message.second.c_str(),
                   !message.second.empty() && message.second.back() == '\n' ? "" : "\n");
    }
  }
}

}  // namespace ebomhost

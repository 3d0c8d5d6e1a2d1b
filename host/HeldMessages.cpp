#include "host/HeldMessages.h"

namespace ebomhost {
namespace {
// The library's warning event for a file that names no unit (prescan and load alike).
constexpr const char* kNoUnitWarning = "XML file does not contain unit information, assuming unit as MILLIMETER";

thread_local HeldMessages* t_active = nullptr;
}  // namespace

HeldMessages::Active::Active(HeldMessages& hold) noexcept : m_previous(t_active) { t_active = &hold; }

HeldMessages::Active::~Active() { t_active = m_previous; }

HeldMessages::~HeldMessages() { ReleaseAll(); }

bool HeldMessages::Take(TORVMessageKind kind, const char* text) {
  HeldMessages* hold = t_active;
  if (hold == nullptr || hold->m_held.size() >= kMostHeld) return false;
  hold->m_held.emplace_back(kind, text != nullptr ? text : "");
  if (!hold->m_inLoad) hold->m_headerCount = hold->m_held.size();
  return true;
}

void HeldMessages::ReleaseAfterLoad() {
  std::vector<Message> kept;
  for (std::size_t i = 0; i < m_held.size(); ++i) {
    const Message& message = m_held[i];
    if (i < m_headerCount && message.first == TORVMessageKind::WarningEvent && message.second == kNoUnitWarning)
      continue;
    kept.push_back(message);
  }
  Drain();
  Pass(kept);
}

void HeldMessages::ReleaseAll() { Pass(Drain()); }

std::vector<HeldMessages::Message> HeldMessages::Drain() {
  std::vector<Message> held;
  held.swap(m_held);
  m_headerCount = 0;
  return held;
}

void HeldMessages::Pass(const std::vector<Message>& messages) {
  for (const Message& message : messages) TORVMessages::Emit(message.first, message.second.c_str());
}

}  // namespace ebomhost

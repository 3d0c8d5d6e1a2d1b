/*
 * Installs itself as the thread's message sink on construction and collects messages until Release
 * or Drop, which both restore the previous sink first.
 */
#include "platform/xmltk/internal/TORVSaxHeldMessages.h"

namespace torvsax {

HeldMessages::HeldMessages() : m_previous(TORVMessages::SetThreadSink(this)) {}

HeldMessages::~HeldMessages() { Uninstall(); }

void HeldMessages::Uninstall() noexcept {
  // The destructor comes here again after Release or Drop; restoring twice could overwrite a sink
  // set since.
  if (!m_installed) return;
  m_installed = false;
  TORVMessages::SetThreadSink(m_previous);
}

void HeldMessages::Receive(TORVMessageKind kind, const char* text) {
  try {
    m_held.emplace_back(kind, text);
  } catch (...) {
    // No room to hold it: printed rather than lost.
    const bool installed = m_installed;
    // Steps aside first, or Emit would lead back here.
    Uninstall();
    TORVMessages::Emit(kind, text);
    if (installed) {
      m_previous = TORVMessages::SetThreadSink(this);
      m_installed = true;
    }
  }
}

void HeldMessages::Release() {
  // Must precede the loop, or Emit would append to m_held while it is walked.
  Uninstall();
  for (const auto& message : m_held) TORVMessages::Emit(message.first, message.second.c_str());
  m_held.clear();
}

void HeldMessages::Drop() {
  Uninstall();
  m_held.clear();
}

}  // namespace torvsax

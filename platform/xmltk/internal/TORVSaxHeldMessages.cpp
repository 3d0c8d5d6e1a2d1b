#include "platform/xmltk/internal/TORVSaxHeldMessages.h"

#include <cstdio>

namespace torvsax {

HeldMessages::HeldMessages() : m_previous(TORVMessages::SetSink(this)), m_thread(std::this_thread::get_id()) {}

HeldMessages::~HeldMessages() { Uninstall(); }

void HeldMessages::Uninstall() {
  if (!m_installed) return;
  m_installed = false;
  TORVMessages::SetSink(m_previous);
}

void HeldMessages::Receive(TORVMessageKind kind, const char* text) {
  if (std::this_thread::get_id() != m_thread) {
    Pass(kind, text);
    return;
  }
  try {
    m_held.emplace_back(kind, text);
  } catch (...) {
    Pass(kind, text);  // no room to hold it: printed rather than lost
  }
}

// As TORVMessages::Emit would have done without this sink.
void HeldMessages::Pass(TORVMessageKind kind, const char* text) {
  if (m_previous != nullptr) {
    m_previous->Receive(kind, text);
    return;
  }
  std::string line = std::string(TORVMessages::KindName(kind)) + ": " + text;
  if (line.back() != '\n') line += '\n';
  std::fputs(line.c_str(), stderr);
}

void HeldMessages::Release() {
  Uninstall();
  for (const auto& message : m_held) TORVMessages::Emit(message.first, message.second.c_str());
  m_held.clear();
}

void HeldMessages::Drop() {
  Uninstall();
  m_held.clear();
}

}  // namespace torvsax

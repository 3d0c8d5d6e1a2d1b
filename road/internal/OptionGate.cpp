/*
 * Admits passes to a process-wide option so that those inside at one time agree on its value. The
 * first pass in sets the value and holds the others back until Applied.
 */
#include "road/internal/OptionGate.h"

namespace torvroad {

OptionGate& OptionGate::Instance() {
  static OptionGate gate;
  return gate;
}

OptionGate::Pass::Pass(OptionGate& gate, bool keepMissing) : m_gate(gate) {
  std::unique_lock<std::mutex> lock(gate.m_mutex);
  // With a false pass inside, a true one waits until m_inside is 0; another false one waits only
  // for Applied.
  gate.m_changed.wait(lock, [&] { return gate.m_inside == 0 || (gate.m_value == keepMissing && !gate.m_applying); });
  if (gate.m_inside == 0) {
    gate.m_value = keepMissing;
    gate.m_applying = true;
    m_mustApply = true;
  }
  ++gate.m_inside;
}

void OptionGate::Pass::Applied() {
  if (!m_mustApply) return;
  {
    std::lock_guard<std::mutex> lock(m_gate.m_mutex);
    m_gate.m_applying = false;
  }
  m_gate.m_changed.notify_all();
}

OptionGate::Pass::~Pass() {
  {
    std::lock_guard<std::mutex> lock(m_gate.m_mutex);
    if (m_mustApply) m_gate.m_applying = false;
    --m_gate.m_inside;
  }
  m_gate.m_changed.notify_all();
}

}  // namespace torvroad

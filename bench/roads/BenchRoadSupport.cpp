/*
 * Takes the place of the current message sink for its lifetime, hands the place back afterwards,
 * and keeps the number of errors and the first one's text.
 */
#include "BenchRoadSupport.h"

#include <cstring>

BenchQuietMessages::BenchQuietMessages() : m_previous(TORVMessages::SetSink(this)) {}

BenchQuietMessages::~BenchQuietMessages() { TORVMessages::SetSink(m_previous); }

void BenchQuietMessages::Receive(TORVMessageKind kind, const char* text) {
  if (kind != TORVMessageKind::Error && kind != TORVMessageKind::Assert) return;
  if (m_errors++ == 0 && text != nullptr) std::strncpy(m_firstError, text, sizeof(m_firstError) - 1);
}

/*
 * Filters, counts and prints the library's messages, with one mutex guarding the error count and
 * the set of lines already shown. The constructor keeps the sink it replaces and the destructor
 * puts it back, so nested sinks must end in the reverse order of their creation.
 */
#include "host/HostMessageSink.h"

#include "road/TORVEBOMRoadWords.h"
#include "host/output/ErrorStream.h"

namespace ebomhost {

HostMessageSink::HostMessageSink(Verbosity verbosity)
    : m_verbosity(verbosity), m_previous(TORVMessages::SetSink(this)) {}

HostMessageSink::~HostMessageSink() { TORVMessages::SetSink(m_previous); }

void HostMessageSink::Receive(TORVMessageKind kind, const char* text) {
  const bool error = kind == TORVMessageKind::Error || kind == TORVMessageKind::Assert;
  const bool information = kind == TORVMessageKind::Info;
  std::string line = text != nullptr ? text : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::lock_guard<std::mutex> lock(m_mutex);
  // Counted ahead of the filters below, so an error that repeats raises the count again though it
  // is printed once.
  if (error) ++m_errors;
  if (information && m_verbosity != Verbosity::kVerbose) return;
  if (!error && !information && m_verbosity == Verbosity::kQuiet) return;
  if (kind == TORVMessageKind::Warning) line = TORVEBOMRoadWords::ExternalEntityWords(line);
  std::string shown = std::string("ebom: ") + TORVMessages::KindName(kind) + ": " + line;
  // The kind is part of the stored line, so the same text as a warning and as an error is shown
  // twice.
  if (!m_shown.insert(shown).second) return;
  ErrorStream::WriteLine(shown);
}

void HostMessageSink::BeginFile() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_shown.clear();
  m_errors = 0;
}

int HostMessageSink::GetErrorCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_errors;
}

}  // namespace ebomhost

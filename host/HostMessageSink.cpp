#include "host/HostMessageSink.h"

#include <cstdio>

#include "host/output/ErrorStream.h"

namespace ebomhost {
namespace {
// The SAX handler's warning for an external entity, which the reading never loads,
// in a user's words: `external entity "secret.txt" not read (line 14, column 5)`.
std::string InOurWords(TORVMessageKind kind, const std::string& line) {
  static const std::string kSystemId = ", system id = ";
  int at = 0;
  int column = 0;
  const std::size_t system = line.find(kSystemId);
  if (kind != TORVMessageKind::Warning || system == std::string::npos ||
      std::sscanf(line.c_str(), "Warning at line = %d, col = %d, public Id = ", &at, &column) != 2)
    return line;
  return "external entity \"" + line.substr(system + kSystemId.size()) + "\" not read (line " + std::to_string(at) +
         ", column " + std::to_string(column) + ")";
}
}  // namespace

HostMessageSink::HostMessageSink(Verbosity verbosity)
    : m_verbosity(verbosity), m_previous(TORVMessages::SetSink(this)) {}

HostMessageSink::~HostMessageSink() { TORVMessages::SetSink(m_previous); }

void HostMessageSink::Receive(TORVMessageKind kind, const char* text) {
  const bool error = kind == TORVMessageKind::Error || kind == TORVMessageKind::Assert;
  const bool information = kind == TORVMessageKind::Info;
  std::string line = text != nullptr ? text : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::lock_guard<std::mutex> lock(m_mutex);
  if (error) ++m_errors;
  if (information && m_verbosity != Verbosity::kVerbose) return;
  if (!error && !information && m_verbosity == Verbosity::kQuiet) return;
  std::string shown = std::string("ebom: ") + TORVMessages::KindName(kind) + ": " + InOurWords(kind, line);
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

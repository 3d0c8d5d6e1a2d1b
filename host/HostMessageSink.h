#pragma once
#include <mutex>
#include <set>
#include <string>

#include "host/HostOptions.h"
#include "platform/base/TORVMessages.h"

namespace ebomhost {

// Shows the library's messages on stderr behind "ebom: <kind>: ": errors always,
// warnings unless quiet, information when verbose; a message already shown for the
// current file is not repeated. Installs itself for its lifetime.
class HostMessageSink : public TORVMessageSink {
 public:
  explicit HostMessageSink(Verbosity verbosity);
  ~HostMessageSink() override;
  HostMessageSink(const HostMessageSink&) = delete;
  HostMessageSink& operator=(const HostMessageSink&) = delete;

  void Receive(TORVMessageKind kind, const char* text) override;
  // A new file begins: its messages are shown again.
  void BeginFile();
  // How many errors (and fatal reports) arrived since the last BeginFile.
  int GetErrorCount() const;

 private:
  Verbosity m_verbosity;
  TORVMessageSink* m_previous;
  mutable std::mutex m_mutex;
  std::set<std::string> m_shown;
  int m_errors = 0;
};

}  // namespace ebomhost

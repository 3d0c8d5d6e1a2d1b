#pragma once
#include "platform/base/TORVMessages.h"

// Pieces the road programs share. A road measures our library as a host would use it;
// the messages it writes on the way (the writer's locale line, for instance) are
// counted and dropped, so that what is timed is the road and not the terminal.
class BenchQuietMessages : public TORVMessageSink {
 public:
  BenchQuietMessages();
  ~BenchQuietMessages() override;
  void Receive(TORVMessageKind kind, const char* text) override;
  // Errors and fatal reports received; a road fails when this is not 0.
  int GetErrorCount() const noexcept { return m_errors; }
  // The first error received, empty when none.
  const char* GetFirstError() const noexcept { return m_firstError; }

 private:
  TORVMessageSink* m_previous;
  int m_errors = 0;
  char m_firstError[512] = {};
};

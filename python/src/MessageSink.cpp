#include "MessageSink.h"

#include <cstdio>
#include <cstring>

#include "platform/base/TORVMessages.h"

namespace torvebompy {
namespace {

class StderrSink : public TORVMessageSink {
 public:
  void Receive(TORVMessageKind kind, const char* text) override {
    std::fprintf(stderr, "torvebom: %s: %s", TORVMessages::KindName(kind), text);
    const std::size_t length = std::strlen(text);
    if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
  }
};
}  // namespace

void InstallMessageSink() {
  // Never destroyed: the library may still report while the interpreter exits.
  static StderrSink* const sink = new StderrSink;
  static const bool installed = (TORVMessages::SetSink(sink), true);
  (void)installed;
}

}  // namespace torvebompy

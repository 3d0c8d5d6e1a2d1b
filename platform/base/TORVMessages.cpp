#include "platform/base/TORVMessages.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
using Text = std::basic_string<char, std::char_traits<char>, TORVAllocator<char>>;

std::atomic<TORVMessageSink*> g_sink{nullptr};
thread_local TORVMessageSink* t_sink = nullptr;

void EmitFormatted(TORVMessageKind kind, const char* format, va_list args) {
  if (format == nullptr) return;
  char small[512];
  va_list copy;
  // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for a
  // second pass.
  va_copy(copy, args);
  int size = std::vsnprintf(small, sizeof(small), format, copy);
  va_end(copy);
  if (size < 0) return;
  // The returned size leaves out the terminator: 511 characters still fit in small, while 512 need
  // the larger buffer with its one extra place.
  if (static_cast<std::size_t>(size) < sizeof(small)) {
    TORVMessages::Emit(kind, small);
    return;
  }
  Text large(static_cast<std::size_t>(size) + 1, '\0');
  std::vsnprintf(&large[0], large.size(), format, args);
  TORVMessages::Emit(kind, large.c_str());
}
}  // namespace

TORVMessageSink::~TORVMessageSink() = default;

TORVMessageSink* TORVMessages::SetSink(TORVMessageSink* sink) noexcept { return g_sink.exchange(sink); }

TORVMessageSink* TORVMessages::SetThreadSink(TORVMessageSink* sink) noexcept {
  TORVMessageSink* before = t_sink;
  t_sink = sink;
  return before;
}

const char* TORVMessages::KindName(TORVMessageKind kind) noexcept {
  switch (kind) {
    case TORVMessageKind::Error: return "error";
    case TORVMessageKind::Warning: return "warning";
    case TORVMessageKind::Info: return "info";
    case TORVMessageKind::Assert: return "fatal";
    case TORVMessageKind::WarningEvent: return "warning";
  }
  return "message";
}

void TORVMessages::Emit(TORVMessageKind kind, const char* text) {
  if (text == nullptr) return;
  if (t_sink != nullptr) {
    t_sink->Receive(kind, text);
    return;
  }
  TORVMessageSink* sink = g_sink.load();
  if (sink != nullptr) {
    sink->Receive(kind, text);
    return;
  }
  Text line = Text(KindName(kind)) + ": " + text;
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fputs(line.c_str(), stderr);
}

void TORVError::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  EmitFormatted(TORVMessageKind::Error, format, args);
  va_end(args);
}

void TORVWarning::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  EmitFormatted(TORVMessageKind::Warning, format, args);
  va_end(args);
}

void TORVInfo::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  EmitFormatted(TORVMessageKind::Info, format, args);
  va_end(args);
}

void TORVAssert::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  EmitFormatted(TORVMessageKind::Assert, format, args);
  va_end(args);
}

void TORVWarningEvent::Fire(const char* text) { TORVMessages::Emit(TORVMessageKind::WarningEvent, text); }

void TORVWarningEvent::Fire(const TORVString& text) { Fire(text.toUTF8().c_str()); }

#pragma once
#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVString.h"

#define TORV_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))

enum class TORVMessageKind { Error, Warning, Info, Assert, WarningEvent };

// Receives every message of the channels below once it is installed.
class TORVBASE_EXPORT TORVMessageSink {
 public:
  virtual ~TORVMessageSink();
  // `text` is the formatted message exactly as the caller made it.
  virtual void Receive(TORVMessageKind kind, const char* text) = 0;
};

class TORVBASE_EXPORT TORVMessages {
 public:
  // Installs `sink` for the whole process (null: back to stderr) and answers the
  // sink installed before. The caller keeps ownership.
  static TORVMessageSink* SetSink(TORVMessageSink* sink) noexcept;
  // Installs `sink` for the calling thread alone (null: none), ahead of the process's
  // sink, and answers the one installed before on this thread. The caller keeps
  // ownership and uninstalls it before it goes.
  static TORVMessageSink* SetThreadSink(TORVMessageSink* sink) noexcept;
  static void Emit(TORVMessageKind kind, const char* text);
  // "error", "warning", "info", "fatal" or "warning": the prefix on stderr.
  static const char* KindName(TORVMessageKind kind) noexcept;
};

// printf-style channels. Without a sink each message goes to stderr behind its kind.
class TORVBASE_EXPORT TORVError {
 public:
  static void Printf(const char* format, ...) TORV_PRINTF_FORMAT;
};
class TORVBASE_EXPORT TORVWarning {
 public:
  static void Printf(const char* format, ...) TORV_PRINTF_FORMAT;
};
class TORVBASE_EXPORT TORVInfo {
 public:
  static void Printf(const char* format, ...) TORV_PRINTF_FORMAT;
};
// Fatal problems that the caller reports and then survives (nothing aborts).
class TORVBASE_EXPORT TORVAssert {
 public:
  static void Printf(const char* format, ...) TORV_PRINTF_FORMAT;
};
// Warnings meant for the user of a translation.
class TORVBASE_EXPORT TORVWarningEvent {
 public:
  static void Fire(const char* text);
  static void Fire(const TORVString& text);
};

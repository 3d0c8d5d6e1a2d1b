#pragma once
#include "platform/base/TORVBaseExport.h"

// The framework's multi-process import system, as far as a format library asks it.
// The settings are process-wide; the setters let a host (or a test) describe the
// process it runs in.
class TORVBASE_EXPORT TORVMProcSystemBase {
 public:
  // Lets the multi-process system run on this (non-Windows) platform.
  static void AllowNonWindowsPlatform() noexcept;
  static bool IsNonWindowsPlatformAllowed() noexcept;
  static bool IsChildProcess() noexcept;
  static void SetChildProcess(bool child) noexcept;
  static void SetMultiProcessMode(bool on) noexcept;
  static bool GetMultiProcessMode() noexcept;
};

// Whether the framework runs in its platform mode.
class TORVBASE_EXPORT TORVOrbisSystem {
 public:
  static bool IsActivated() noexcept;
  static void SetActivated(bool on) noexcept;
};

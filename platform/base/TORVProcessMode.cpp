/*
 * Keeps four independent process-wide flags, all false at the start, behind static getters and
 * setters. Each is its own atomic, so single reads and writes are whole across threads, but two
 * flags read in turn may reflect different moments.
 */
#include "platform/base/TORVProcessMode.h"

#include <atomic>

namespace {
std::atomic<bool> g_nonWindowsAllowed{false};
std::atomic<bool> g_childProcess{false};
std::atomic<bool> g_multiProcess{false};
std::atomic<bool> g_platformMode{false};
}  // namespace

// One-way: no function here sets the flag back to false.
void TORVMProcSystemBase::AllowNonWindowsPlatform() noexcept { g_nonWindowsAllowed = true; }
bool TORVMProcSystemBase::IsNonWindowsPlatformAllowed() noexcept { return g_nonWindowsAllowed; }
bool TORVMProcSystemBase::IsChildProcess() noexcept { return g_childProcess; }
void TORVMProcSystemBase::SetChildProcess(bool child) noexcept { g_childProcess = child; }
void TORVMProcSystemBase::SetMultiProcessMode(bool on) noexcept { g_multiProcess = on; }
bool TORVMProcSystemBase::GetMultiProcessMode() noexcept { return g_multiProcess; }

bool TORVOrbisSystem::IsActivated() noexcept { return g_platformMode; }
void TORVOrbisSystem::SetActivated(bool on) noexcept { g_platformMode = on; }

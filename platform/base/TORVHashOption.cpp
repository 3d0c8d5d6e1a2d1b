/*
 * Keeps the mode in one atomic flag, off until set; a map reads it only while being constructed.
 */
#include "platform/base/TORVHashOption.h"

#include <atomic>

namespace {
std::atomic<bool> g_useStdHash{false};
}

bool TORVHashOption::GetUseStdHash() noexcept { return g_useStdHash; }
void TORVHashOption::SetUseStdHash(bool use) noexcept { g_useStdHash = use; }

/*
 * Walks the static mode flags from their defaults through their setters, which works only if
 * nothing in the same process has set them before the first four checks.
 */
#include <gtest/gtest.h>

#include "platform/base/TORVProcessMode.h"

namespace {

TEST(ProcessMode, DefaultsAndSetters) {
  EXPECT_FALSE(TORVMProcSystemBase::IsNonWindowsPlatformAllowed());
  EXPECT_FALSE(TORVMProcSystemBase::IsChildProcess());
  EXPECT_FALSE(TORVMProcSystemBase::GetMultiProcessMode());
  EXPECT_FALSE(TORVOrbisSystem::IsActivated());

  TORVMProcSystemBase::AllowNonWindowsPlatform();
  EXPECT_TRUE(TORVMProcSystemBase::IsNonWindowsPlatformAllowed());
  TORVMProcSystemBase::SetChildProcess(true);
  EXPECT_TRUE(TORVMProcSystemBase::IsChildProcess());
  TORVMProcSystemBase::SetMultiProcessMode(true);
  EXPECT_TRUE(TORVMProcSystemBase::GetMultiProcessMode());
  TORVMProcSystemBase::SetMultiProcessMode(false);
  EXPECT_FALSE(TORVMProcSystemBase::GetMultiProcessMode());
  TORVOrbisSystem::SetActivated(true);
  EXPECT_TRUE(TORVOrbisSystem::IsActivated());

  // The flags are static and outlive the test, so these two go back to false for whatever runs
  // next in this process.
  TORVMProcSystemBase::SetChildProcess(false);
  TORVOrbisSystem::SetActivated(false);
}

}  // namespace

/*
 * Covers the result code type: zero is success, the error codes are failures, and &= folds a
 * series of steps into one result.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/base/TORVResult.h"

namespace {

TEST(Result, CodesAndTests) {
  TORVResult fresh;
  EXPECT_TRUE(fresh.IsSuccess());
  EXPECT_EQ(fresh.GetCode(), 0u);
  TORVResult failed(TORV_E_INVALIDARG);
  EXPECT_TRUE(failed.IsFailure());
  EXPECT_FALSE(failed.IsSuccess());
  EXPECT_EQ(static_cast<std::uint32_t>(failed), 0x100000bu);
  EXPECT_TRUE(failed == TORV_E_INVALIDARG);
  EXPECT_TRUE(failed != TORV_E_NOTDONE);
  failed = TORV_S_OK;
  EXPECT_TRUE(failed.IsSuccess());
  EXPECT_EQ(TORV_E_NOTDONE, 0x1000001u);
  EXPECT_EQ(TORV_E_UNSUPPORTED, 0x1000004u);
  EXPECT_EQ(TORV_E_NOTREADY, 0x100000au);
  static_assert(TORVResult(TORV_E_NOTREADY).IsFailure(), "usable in constant expressions");
}

TEST(Result, CombiningKeepsTheFirstFailure) {
  struct Case {
    std::uint32_t steps[3];
    std::uint32_t expected;
  } cases[] = {
      {{TORV_S_OK, TORV_S_OK, TORV_S_OK}, TORV_S_OK},
      {{TORV_S_OK, TORV_E_NOTDONE, TORV_S_OK}, TORV_E_NOTDONE},
      {{TORV_E_NOTREADY, TORV_E_INVALIDARG, TORV_S_OK}, TORV_E_NOTREADY},
      {{TORV_S_OK, TORV_E_INVALIDARG, TORV_E_NOTDONE}, TORV_E_INVALIDARG},
      {{TORV_E_UNSUPPORTED, TORV_S_OK, TORV_S_OK}, TORV_E_UNSUPPORTED},
  };
  for (const Case& c : cases) {
    // A fresh result is a success, so the first failing step sets it and later steps, good or bad,
    // leave it alone. NOTREADY, INVALIDARG, OK therefore ends as NOTREADY.
    TORVResult result;
    for (std::uint32_t step : c.steps) result &= step;
    EXPECT_EQ(result.GetCode(), c.expected);
  }
  TORVResult self(TORV_E_NOTDONE);
  // Through the alias both operands are the same object, whose code must survive being read and
  // written in one call.
  const TORVResult& alias = self;
  self &= alias;
  EXPECT_EQ(self.GetCode(), TORV_E_NOTDONE);
}

}  // namespace

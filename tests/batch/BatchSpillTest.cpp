// What waits for its turn in a batch is held within a limit and given back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/batch/BatchSpill.h"

namespace {

TEST(BatchSpill, HoldsWithinItsLimitAndGivesEveryTextBack) {
  ebomhost::BatchSpill spill(100);
  std::vector<std::string> texts;
  for (int i = 0; i < 50; ++i) texts.push_back(std::string(static_cast<std::size_t>(i * 7), static_cast<char>('a' + i % 26)));
  texts.push_back(std::string("nul\0inside", 10));
  std::vector<ebomhost::BatchSpill::Held> held;
  for (std::string text : texts) {
    held.push_back(spill.Hold(std::move(text)));
    EXPECT_LE(spill.InMemory(), 100u);
  }
  EXPECT_GT(spill.Spilled(), 8000);
  // Given back in another order than held.
  for (std::size_t i = held.size(); i-- > 0;) EXPECT_EQ(spill.Take(std::move(held[i])), texts[i]) << i;
  EXPECT_EQ(spill.InMemory(), 0u);
}

}  // namespace

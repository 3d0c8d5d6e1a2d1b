/*
 * Pins the wording and the arithmetic of the progress line shown while a large file is read.
 */
#include "tests/host/HostTestSupport.h"
#include "host/ReadProgress.h"

namespace {

// The percentage is cut, not rounded: 250 of 680 is 36.76 and shows as 36. Past the announced size
// it stops at 100, while the megabytes go on counting.
TEST(ReadProgress, SaysHowFarTheReadHasCome) {
  constexpr long long kMegabyte = 1024 * 1024;
  EXPECT_EQ(ebomhost::ReadProgress::Text("plant.xml", 250 * kMegabyte, 680 * kMegabyte),
            "ebom: reading plant.xml: 36% (250 of 680 MB)");
  EXPECT_EQ(ebomhost::ReadProgress::Text("plant.xml", 700 * kMegabyte, 680 * kMegabyte),
            "ebom: reading plant.xml: 100% (700 of 680 MB)");
}

}  // namespace

/*
 * Checks which problems are reported for a placement of nine matrix values followed by three
 * translation values. Whole lists are compared, so a surplus, absent or reordered message fails
 * the case too.
 */
#include <cmath>

#include "HostTestSupport.h"
#include "host/TransformCheck.h"

namespace {

using ebomhost::TransformCheck;

struct Case {
  const char* title;
  TORVEBOMTransform transform;
  std::vector<std::string> problems;
};

// Scaling by two gives axes of squared length 4, hence off by 3; the shear leaves two axes with a
// dot product of 0.5. The all-zero and the non-finite transforms yield one message each, while a
// mirrored and scaled one yields two, the orthonormal one first.
const Case kCases[] = {
    {"identity", TORVEBOMIdentityTransform(), {}},
    {"a quarter turn about Z, placed", {0, -1, 0, 1, 0, 0, 0, 0, 1, 10, 20, 30}, {}},
    {"within the tolerance", {1 + 4e-7, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {}},
    {"not finite", {1, 0, 0, 0, 1, 0, 0, 0, 1, INFINITY, 0, 0}, {"transform value T1 is not finite (inf)"}},
    {"not a number", {1, 0, 0, 0, NAN, 0, 0, 0, 1, 0, 0, 0}, {"transform value V5 is not finite (nan)"}},
    {"no Position: all zero", {}, {"singular placement (determinant 0)"}},
    {"scaled by two", {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, {"placement is not orthonormal (off by 3)"}},
    {"mirrored in X", {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {"mirroring placement (determinant -1)"}},
    {"mirrored and scaled",
     {-2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
     {"placement is not orthonormal (off by 3)", "mirroring placement (determinant -2)"}},
    {"sheared", {1, 0.5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {"placement is not orthonormal (off by 0.5)"}},
};

TEST(TransformCheck, ReportsWhatACadSystemWouldRefuse) {
  for (const Case& c : kCases) EXPECT_EQ(TransformCheck::Problems(c.transform), c.problems) << c.title;
}

}  // namespace

#pragma once
#include "road/TORVEBOMRoadFailure.h"

namespace torvebompy {

// A failure of the reading or writing road is the road's own, thrown without the
// interpreter lock held and turned into a Python exception once it is taken again.
using RoadFailure = TORVEBOMRoadError;

}  // namespace torvebompy

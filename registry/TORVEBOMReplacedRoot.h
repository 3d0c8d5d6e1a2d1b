#pragma once
#include <cstdint>

// A Root element that took the place of the root assembly read before it: the model
// keeps the later one, and this record says what was dropped.
struct TORVEBOMReplacedRoot {
  std::int32_t line = 0;       // where the later Root element starts (from 1; 0 when unknown)
  std::int32_t instances = 0;  // the instances below the root assembly it replaced
};

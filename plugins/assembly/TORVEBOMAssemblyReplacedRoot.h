#pragma once
#include <cstdint>

// A Root element of the file read that took the place of the root assembly read
// before it (the tree holds the later one's instances only).
struct TORVEBOMAssemblyReplacedRoot {
  std::int32_t line = 0;       // where the later Root element starts (from 1; 0 when unknown)
  std::int32_t instances = 0;  // the instances below the root assembly it replaced
};

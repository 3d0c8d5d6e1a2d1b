#pragma once
#include <cstdint>

// Which axis of a model points up.
enum TORVWorldOrientation : std::int32_t {
  TORV_WORLD_ORIENTATION_UNKNOWN = 0,
  TORV_WORLD_ORIENTATION_X_UP = 1,
  TORV_WORLD_ORIENTATION_Y_UP = 2,
  TORV_WORLD_ORIENTATION_Z_UP = 3,
};

#pragma once
// A counted test object that counts its own lives and deaths, so that a test sees
// when the counted base destroys it.
#include "platform/base/TORVReferenceCount.h"

class CountedPart : public TORVObject {
 public:
  CountedPart() : TORVObject("CountedPart") { ++s_alive; }
  CountedPart(const CountedPart& other) : TORVObject(other) { ++s_alive; }
  CountedPart& operator=(const CountedPart& other) {
    TORVObject::operator=(other);
    return *this;
  }
  ~CountedPart() override {
    --s_alive;
    ++s_destroyed;
  }
  static void ResetCounts() { s_alive = s_destroyed = 0; }

  static inline int s_alive = 0;
  static inline int s_destroyed = 0;
};

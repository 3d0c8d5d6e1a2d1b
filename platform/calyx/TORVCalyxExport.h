#pragma once
// Symbols of libTORVCalyx.so are hidden unless marked with this macro.
#define TORVCALYX_EXPORT __attribute__((visibility("default")))

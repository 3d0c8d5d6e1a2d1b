#pragma once
// Symbols of libTORVEBOMRoad.so are hidden unless marked with this macro.
#define TORVEBOMROAD_EXPORT __attribute__((visibility("default")))

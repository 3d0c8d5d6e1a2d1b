#pragma once
// Symbols of libTORVEBOMCheck.so are hidden unless marked with this macro.
#define TORVEBOMCHECK_EXPORT __attribute__((visibility("default")))

#pragma once
// Symbols of libTORVEBOMBase.so are hidden unless marked with this macro.
#define TORVEBOM_EXPORT __attribute__((visibility("default")))

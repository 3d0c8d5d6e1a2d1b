#pragma once
// Symbols of libTORVEBOMStep.so are hidden unless marked with this macro.
#define TORVEBOMSTEP_EXPORT __attribute__((visibility("default")))

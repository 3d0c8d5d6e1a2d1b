#pragma once
// Symbols of libTORVEBOMAssembly.so are hidden unless marked with this macro.
#define TORVEBOMASSEMBLY_EXPORT __attribute__((visibility("default")))

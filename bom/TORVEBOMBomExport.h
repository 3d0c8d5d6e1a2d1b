#pragma once
// Symbols of libTORVEBOMBom.so are hidden unless marked with this macro.
#define TORVEBOMBOM_EXPORT __attribute__((visibility("default")))

#pragma once
// Symbols of libTORVBase.so are hidden unless marked with this macro.
#define TORVBASE_EXPORT __attribute__((visibility("default")))

#pragma once
// Symbols of libTORVEBOMGltf.so are hidden unless marked with this macro.
#define TORVEBOMGLTF_EXPORT __attribute__((visibility("default")))

#pragma once
// Symbols of libTORVXMLTk.so are hidden unless marked with this macro.
#define TORVXMLTK_EXPORT __attribute__((visibility("default")))

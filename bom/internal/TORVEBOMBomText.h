#pragma once
#include <string>

#include "platform/base/TORVString.h"

// Appends the bytes of text.toUTF8() to `out` without a text of its own in between.
void TORVEBOMBomAppendUtf8(std::string& out, const TORVString& text);

#pragma once
#include <string>

#include "platform/base/TORVString.h"
#include "plugins/assembly/TORVEBOMAssemblyExport.h"

// Appends the bytes of text.toUTF8() to `out` without a text of its own in between: how
// the writers of tables and listings copy the tree's names out by the million.
TORVEBOMASSEMBLY_EXPORT void TORVEBOMAssemblyAppendUtf8(std::string& out, const TORVString& text);

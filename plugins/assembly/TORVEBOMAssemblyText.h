#pragma once
#include <string>

#include "platform/base/TORVString.h"
#include "plugins/assembly/TORVEBOMAssemblyExport.h"

// Appends the bytes of text.toUTF8() to `out` without a text of its own in between: how
// the writers of tables and listings copy the tree's names out by the million.
TORVEBOMASSEMBLY_EXPORT void TORVEBOMAssemblyAppendUtf8(std::string& out, const TORVString& text);

// Appends one component of an instance path: the name with '\\', '/' and '[' written
// "\\\\", "\\/" and "\\[", so that no name can pass for a separator or a position, then
// "[i]" when `position` is not negative (i its place among all the children of its
// parent: for a node without a name, or one whose name an earlier sibling has too).
TORVEBOMASSEMBLY_EXPORT void TORVEBOMAssemblyAppendPathComponent(std::string& out, const TORVString& name,
                                                                 int position);
// An instance path (UTF-8) longer than `maxBytes` shortened to ".../" and its last
// components (at most `keepComponents`, within `maxBytes`), or to the start of its
// last component and "\u2026" when that alone is too long; only the end of the path is
// read. `path` itself when it is short enough.
TORVEBOMASSEMBLY_EXPORT std::string TORVEBOMAssemblyShortPath(const std::string& path, std::size_t maxBytes,
                                                              int keepComponents = 32);

#pragma once
// Helpers shared by the base library tests: the scratch folder of the test-support
// library and a unit-by-unit view of a TORVString.
#include <string>

#include "platform/base/TORVString.h"
#include "tests/support/TestFiles.h"

inline std::u16string Units(const TORVString& text) { return std::u16string(text.data(), text.length()); }

using TempDir = torvtest::ScratchFolder;

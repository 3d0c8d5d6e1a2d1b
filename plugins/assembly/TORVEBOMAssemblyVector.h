#pragma once
#include <vector>

#include "platform/base/TORVMemoryManager.h"

// The growable array of the assembly tree: a standard vector whose blocks come from
// TORVMemoryManager.
template <class T>
using TORVEBOMAssemblyVector = std::vector<T, TORVAllocator<T>>;

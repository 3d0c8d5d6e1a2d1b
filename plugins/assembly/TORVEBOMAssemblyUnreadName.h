#pragma once
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"

// An element ("Extra") or attribute ("Child@Extra") of the file read that the reading
// did not take, and how often it stood in the file.
struct TORVEBOMAssemblyUnreadName : TORVMemoryManaged {
  TORVString name;
  long long count = 0;
};

#pragma once
#include "platform/base/TORVBaseExport.h"

// Process-wide choice of the hash-map mode: when true, maps that allow it keep their
// entries in a standard unordered map instead of their own open-addressing table.
class TORVBASE_EXPORT TORVHashOption {
 public:
  static bool GetUseStdHash() noexcept;
  static void SetUseStdHash(bool use) noexcept;
};

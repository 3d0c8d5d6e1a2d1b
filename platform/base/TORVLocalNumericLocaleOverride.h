#pragma once
#include "platform/base/TORVBaseExport.h"

// While it lives, numbers are read and written with the "C" conventions (a decimal
// point) on the calling thread only; the thread's previous locale comes back when it
// ends. Overrides nest; they end in the reverse order of their start, as scopes do.
class TORVBASE_EXPORT TORVLocalNumericLocaleOverride {
 public:
  TORVLocalNumericLocaleOverride();
  ~TORVLocalNumericLocaleOverride();
  TORVLocalNumericLocaleOverride(const TORVLocalNumericLocaleOverride&) = delete;
  TORVLocalNumericLocaleOverride& operator=(const TORVLocalNumericLocaleOverride&) = delete;

 private:
  void* m_previous;
  void* m_override;
};

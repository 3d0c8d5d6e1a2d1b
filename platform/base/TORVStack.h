#pragma once
#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVDynamicArray.h"

// A stack of untyped pointers. It owns nothing it holds.
class TORVBASE_EXPORT TORVStack {
 public:
  void Push(void* item) { m_items.Add(item); }
  // Removes and answers the top; null (and nothing changes) when empty.
  void* Pop();
  // The top, or null when empty.
  void* Top() const;
  bool IsEmpty() const noexcept { return m_items.IsEmpty(); }
  int GetCount() const noexcept { return m_items.GetCount(); }

 private:
  TORVDynamicArray<void*> m_items;
};

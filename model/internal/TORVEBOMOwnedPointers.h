#pragma once
#include <algorithm>
#include <functional>
#include <new>
#include <vector>

#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVMemoryManager.h"

// Deletes the objects that owning pointer lists point to, each object once even
// when a caller added it twice (to one list or to two), in list and index order,
// then empties the lists. Internal to the product library.
template <class T>
void TORVEBOMDeleteEachOnce(TORVDynamicArray<T*>* const* lists, int listCount) {
  // Few entries: a plain scan of the earlier ones is cheaper than sorting.
  constexpr int kScanLimit = 32;
  int total = 0;
  for (int l = 0; l < listCount; ++l) total += lists[l]->GetCount();

  std::vector<T*, TORVAllocator<T*>> sorted;
  std::vector<char, TORVAllocator<char>> seen;
  bool useSorted = false;
  if (total > kScanLimit) {
    try {
      sorted.reserve(static_cast<std::size_t>(total));
      for (int l = 0; l < listCount; ++l)
        for (T* item : *lists[l]) sorted.push_back(item);
      std::sort(sorted.begin(), sorted.end(), std::less<T*>());
      seen.assign(sorted.size(), 0);
      useSorted = true;
    } catch (const std::bad_alloc&) {
      useSorted = false;  // no memory: fall back to the scan
    }
  }

  auto seenBefore = [&](int list, int index, T* item) {
    for (int l = 0; l <= list; ++l) {
      int end = l == list ? index : lists[l]->GetCount();
      for (int i = 0; i < end; ++i)
        if ((*lists[l])[i] == item) return true;
    }
    return false;
  };

  // First null every repeated slot, while all objects still live, then delete.
  for (int l = 0; l < listCount; ++l) {
    TORVDynamicArray<T*>& list = *lists[l];
    for (int i = 0; i < list.GetCount(); ++i) {
      T* item = list[i];
      if (item == nullptr) continue;
      bool repeated;
      if (useSorted) {
        auto at = static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), item, std::less<T*>()) - sorted.begin());
        repeated = seen[at] != 0;
        seen[at] = 1;
      } else {
        repeated = seenBefore(l, i, item);
      }
      if (repeated) list[i] = nullptr;
    }
  }
  for (int l = 0; l < listCount; ++l) {
    for (T*& item : *lists[l]) {
      delete item;
      item = nullptr;
    }
    lists[l]->Clear();
  }
}

#pragma once
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVReferenceHandle.h"

// Lets go of counted handles without nesting one destructor inside another, so that
// a model of any depth is freed with a flat loop. The first queue made on a thread
// owns the work list; queues made while it lives (by the destructors it runs) only
// add to that list. The outermost queue releases everything when it is destroyed.
// Internal to the product library.
class TORVEBOMReleaseQueue {
 public:
  TORVEBOMReleaseQueue() noexcept;
  ~TORVEBOMReleaseQueue();
  TORVEBOMReleaseQueue(const TORVEBOMReleaseQueue&) = delete;
  TORVEBOMReleaseQueue& operator=(const TORVEBOMReleaseQueue&) = delete;

  // Takes over what `handle` holds (it is left empty); the last handle deferred is
  // released first. Without memory for the list the handle is released at once.
  void Defer(TORVReferenceHandle& handle) noexcept;

 private:
  TORVDynamicArray<TORVReferenceHandle> m_own;
  TORVDynamicArray<TORVReferenceHandle>* m_list;
  bool m_outermost;
};

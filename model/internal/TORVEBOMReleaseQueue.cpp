/*
 * Queues on one thread share the outermost queue's list through a thread-local pointer, and that
 * queue drains it when destroyed.
 */
#include "model/internal/TORVEBOMReleaseQueue.h"

#include <utility>

namespace {
thread_local TORVDynamicArray<TORVReferenceHandle>* t_activeList = nullptr;
}

TORVEBOMReleaseQueue::TORVEBOMReleaseQueue() noexcept
    : m_list(t_activeList != nullptr ? t_activeList : &m_own), m_outermost(t_activeList == nullptr) {
  if (m_outermost) t_activeList = &m_own;
}

TORVEBOMReleaseQueue::~TORVEBOMReleaseQueue() {
  if (!m_outermost) return;
  // Each release may run destructors that defer more handles into m_own, so t_activeList must stay
  // set until the list is empty.
  TORVReferenceHandle next;
  while (m_own.PopBack(next)) next.Release();
  t_activeList = nullptr;
}

void TORVEBOMReleaseQueue::Defer(TORVReferenceHandle& handle) noexcept {
  if (!handle.IsValid()) return;
  // A failed Add has not yet moved from the handle, so it can still be released here.
  if (!m_list->Add(std::move(handle))) handle.Release();
}

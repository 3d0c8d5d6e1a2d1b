/*
 * Passes event blocks between the parsing and the calling thread under one mutex. A block goes
 * from TakeEmpty to Publish, waits in the full list for TakeFull, and comes back through Recycle,
 * which keeps standard blocks on a free list for TakeEmpty and deallocates larger ones. Texts
 * given to Hold sit on a separate doubly linked list until Drop or the destructor.
 */
#include "platform/xmltk/internal/TORVSaxEventQueue.h"

#include <new>

#include "platform/base/TORVMemoryManager.h"

namespace torvsax {

// The limit is at least 2 because EventWriter::Room asks for the next block while still holding
// the current one; with a limit of 1 it would wait forever.
EventQueue::EventQueue(std::size_t blockBytes, int blocksInFlight) noexcept
    : m_blockBytes(blockBytes), m_limit(blocksInFlight < 2 ? 2 : blocksInFlight) {}

// Takes no lock, so both threads must be done with the queue. A block still in a thread's hands is
// on neither list and is not freed here.
EventQueue::~EventQueue() {
  for (EventBlock* list : {m_fullHead, m_free}) {
    while (list != nullptr) {
      EventBlock* next = list->next;
      TORVMemoryManager::Deallocate(list);
      list = next;
    }
  }
  while (m_held != nullptr) {
    HeldText* next = m_held->next;
    delete m_held;
    m_held = next;
  }
}

HeldText* EventQueue::Hold(TORVString& text) {
  auto* held = new HeldText(std::move(text));
  std::lock_guard<std::mutex> lock(m_mutex);
  held->next = m_held;
  if (m_held != nullptr) m_held->previous = held;
  m_held = held;
  return held;
}

void EventQueue::Drop(HeldText* text) noexcept {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (text->previous != nullptr) text->previous->next = text->next;
    if (text->next != nullptr) text->next->previous = text->previous;
    if (m_held == text) m_held = text->next;
  }
  delete text;
}

EventBlock* EventQueue::TakeEmpty(std::size_t bytes) {
  const bool standard = bytes <= m_blockBytes;
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    if (Cancelled()) return nullptr;
    if (standard && m_free != nullptr) {
      EventBlock* block = m_free;
      m_free = block->next;
      block->used = 0;
      block->next = nullptr;
      return block;
    }
    // With a limit of 2, one block free and one being read, the free one is deallocated, the count
    // drops to 1 and the large block can be allocated without waiting.
    if (!standard && m_free != nullptr && m_allocated >= m_limit) {
      // A standard block makes room for the large one.
      EventBlock* spare = m_free;
      m_free = spare->next;
      TORVMemoryManager::Deallocate(spare);
      --m_allocated;
    }
    if (m_allocated < m_limit) break;
    m_recycled.wait(lock);
  }
  ++m_allocated;
  lock.unlock();
  const std::size_t capacity = standard ? m_blockBytes : bytes;
  void* memory = capacity > static_cast<std::size_t>(-1) - sizeof(EventBlock)
                     ? nullptr
                     : TORVMemoryManager::Allocate(sizeof(EventBlock) + capacity);
  if (memory == nullptr) {
    lock.lock();
    --m_allocated;
    throw std::bad_alloc();
  }
  auto* block = static_cast<EventBlock*>(memory);
  block->capacity = capacity;
  block->used = 0;
  block->next = nullptr;
  return block;
}

void EventQueue::Publish(EventBlock* block) noexcept {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    block->next = nullptr;
    if (m_fullTail != nullptr) {
      m_fullTail->next = block;
    } else {
      m_fullHead = block;
    }
    m_fullTail = block;
  }
  m_published.notify_one();
}

void EventQueue::Finish(const ParseOutcome& outcome) noexcept {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outcome = outcome;
    m_finished = true;
  }
  m_published.notify_one();
}

EventBlock* EventQueue::TakeFull() noexcept {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Tests the state rather than the signal, so a notify sent before this wait is not lost. Blocks
  // still queued after Finish are handed out before null.
  m_published.wait(lock, [this] { return m_fullHead != nullptr || m_finished; });
  EventBlock* block = m_fullHead;
  if (block == nullptr) return nullptr;
  m_fullHead = block->next;
  if (m_fullHead == nullptr) m_fullTail = nullptr;
  block->next = nullptr;
  return block;
}

void EventQueue::Release(EventBlock* block) noexcept {
  if (block->capacity == m_blockBytes) {
    block->next = m_free;
    m_free = block;
  } else {
    TORVMemoryManager::Deallocate(block);
    --m_allocated;
  }
}

void EventQueue::Recycle(EventBlock* block) noexcept {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    Release(block);
  }
  m_recycled.notify_one();
}

void EventQueue::Cancel() noexcept {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set under the lock although it is atomic: otherwise it could fall between TakeEmpty's check
    // and its wait, and the wake-up would be missed.
    m_cancelled.store(true, std::memory_order_relaxed);
  }
  m_recycled.notify_all();
}

ParseOutcome EventQueue::Outcome() noexcept {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_outcome;
}

}  // namespace torvsax

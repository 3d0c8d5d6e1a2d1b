#pragma once
// The hand-over between the parsing thread and the calling thread: blocks of events,
// a bounded number of them in flight, taken and given back whole (one lock per block).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"
#include "platform/xmltk/internal/TORVSaxExpat.h"

namespace torvsax {

// One block of events; its bytes follow the header.
struct EventBlock {
  std::size_t capacity;  // bytes
  std::size_t used;
  EventBlock* next;
  unsigned char* Bytes() noexcept { return reinterpret_cast<unsigned char*>(this + 1); }
  const unsigned char* Bytes() const noexcept { return reinterpret_cast<const unsigned char*>(this + 1); }
};

// A text too long to copy into a block travels on its own: the queue keeps it until the
// calling thread lets it go, or until the queue ends.
struct HeldText : TORVMemoryManaged {
  explicit HeldText(TORVString&& moved) noexcept : text(std::move(moved)) {}
  TORVString text;
  HeldText* previous = nullptr;
  HeldText* next = nullptr;
};

class EventQueue {
 public:
  // Blocks of `blockBytes` (an event larger than that gets a block of its own size),
  // at most `blocksInFlight` of them allocated at once.
  EventQueue(std::size_t blockBytes, int blocksInFlight) noexcept;
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Parsing thread. An empty block of at least `bytes`, waiting while the blocks in
  // flight are all in use; null once the calling thread cancelled. Throws bad_alloc.
  EventBlock* TakeEmpty(std::size_t bytes);
  void Publish(EventBlock* block) noexcept;
  // No more blocks; `outcome` is what the calling thread reports.
  void Finish(const ParseOutcome& outcome) noexcept;
  bool Cancelled() const noexcept { return m_cancelled.load(std::memory_order_relaxed); }
  // Takes `text` over (leaving it empty) until Drop. Throws bad_alloc.
  HeldText* Hold(TORVString& text);

  // Calling thread. The next published block, waiting for it; null when the parsing
  // thread finished and every block was taken.
  EventBlock* TakeFull() noexcept;
  // Gives a block back (either thread).
  void Recycle(EventBlock* block) noexcept;
  void Drop(HeldText* text) noexcept;
  // Asks the parsing thread to stop at its next event or block.
  void Cancel() noexcept;
  // Once TakeFull answered null.
  ParseOutcome Outcome() noexcept;

 private:
  void Release(EventBlock* block) noexcept;  // under the lock

  const std::size_t m_blockBytes;
  const int m_limit;
  std::mutex m_mutex;
  std::condition_variable m_published;  // a block published or the parse finished
  std::condition_variable m_recycled;   // a block given back, or cancelled
  EventBlock* m_fullHead = nullptr;
  EventBlock* m_fullTail = nullptr;
  EventBlock* m_free = nullptr;
  HeldText* m_held = nullptr;
  int m_allocated = 0;
  bool m_finished = false;
  ParseOutcome m_outcome;
  std::atomic<bool> m_cancelled{false};
};

}  // namespace torvsax

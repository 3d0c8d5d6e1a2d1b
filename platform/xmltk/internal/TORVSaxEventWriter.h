#pragma once
// Writes events into the blocks of an EventQueue on the parsing thread. An event never
// spans two blocks: one that does not fit in what is left moves whole to the next.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/xmltk/internal/TORVSaxEventFormat.h"
#include "platform/xmltk/internal/TORVSaxEventQueue.h"

namespace torvsax {

// Thrown by the writer when the calling thread cancelled; the parsing thread catches
// it in the same callback.
struct Cancelled {};

class EventWriter {
 public:
  explicit EventWriter(EventQueue& queue) noexcept : m_queue(queue) {}
  ~EventWriter();  // gives back the block being filled (Flush first to send it)
  EventWriter(const EventWriter&) = delete;
  EventWriter& operator=(const EventWriter&) = delete;

  // Each throws bad_alloc or Cancelled. The common case, room in the block, is inline.
  void Begin(EventKind kind, int line) {
    if (m_block != nullptr) {
      m_eventStart = m_block->used;  // the events before are whole
      if (m_block->capacity - m_block->used >= 8) {
        Put(static_cast<std::uint32_t>(kind));
        Put(static_cast<std::uint32_t>(line));
        return;
      }
    }
    BeginInNewBlock(kind, line);
  }
  void Word(std::uint32_t value) {
    if (m_block != nullptr && m_block->capacity - m_block->used >= sizeof value) {
      Put(value);
      return;
    }
    WordInNewBlock(value);
  }
  void Text(const char* bytes, std::size_t size);
  void Address(const void* address);
  // Every event written so far is whole: a failure from here leaves them as they are.
  void MarkWhole() noexcept {
    if (m_block != nullptr) m_eventStart = m_block->used;
  }
  // Drops what was written of an event that failed half-way, so that only whole events
  // reach the calling thread.
  void Abandon() noexcept {
    if (m_block != nullptr) m_block->used = m_eventStart;
  }
  // Publishes the events written since the last Flush.
  void Flush() noexcept;

 private:
  // `bytes` of room after the last word, the event begun moved to a new block if needed.
  unsigned char* Room(std::size_t bytes);
  void Put(std::uint32_t value) noexcept {
    std::memcpy(m_block->Bytes() + m_block->used, &value, sizeof value);
    m_block->used += sizeof value;
  }
  void BeginInNewBlock(EventKind kind, int line);
  void WordInNewBlock(std::uint32_t value);

  EventQueue& m_queue;
  EventBlock* m_block = nullptr;
  std::size_t m_eventStart = 0;  // where the event being written starts in m_block
};

}  // namespace torvsax

#pragma once
// Writes events into the blocks of an EventQueue on the parsing thread. An event never
// spans two blocks: one that does not fit in what is left moves whole to the next.
#include <cstddef>
#include <cstdint>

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

  // Each throws bad_alloc or Cancelled.
  void Begin(EventKind kind, int line);
  void Word(std::uint32_t value);
  void Text(const char* bytes, std::size_t size);
  void Address(const void* address);
  // Publishes the events written since the last Flush.
  void Flush() noexcept;

 private:
  // `bytes` of room after the last word, the event begun moved to a new block if needed.
  unsigned char* Room(std::size_t bytes);

  EventQueue& m_queue;
  EventBlock* m_block = nullptr;
  std::size_t m_eventStart = 0;  // where the event being written starts in m_block
};

}  // namespace torvsax

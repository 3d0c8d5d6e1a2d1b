/*
 * Packs events into the current block and hands it to the queue when the next write needs more
 * room or Flush is called. The writes here ask Room for space; it does not count the new bytes as
 * used, and it carries a started event over to the fresh block before the old one is published.
 */
#include "platform/xmltk/internal/TORVSaxEventWriter.h"

#include <cstring>

namespace torvsax {

EventWriter::~EventWriter() {
  if (m_block != nullptr) m_queue.Recycle(m_block);
}

unsigned char* EventWriter::Room(std::size_t bytes) {
  if (m_block != nullptr && m_block->capacity - m_block->used >= bytes) return m_block->Bytes() + m_block->used;
  const std::size_t begun = m_block != nullptr ? m_block->used - m_eventStart : 0;
  // An event outgrowing its block doubles it, so that a tag with very many attributes
  // is moved a few times, not once per attribute.
  const std::size_t wanted = begun + bytes > 2 * begun ? begun + bytes : 2 * begun;
  // An event with 60 bytes written that needs 10 more asks for 120. If this throws, m_block and
  // m_eventStart are unchanged, so Abandon can still cut the unfinished event.
  EventBlock* next = m_queue.TakeEmpty(wanted);
  if (next == nullptr) throw Cancelled();
  if (m_block != nullptr) {
    std::memcpy(next->Bytes(), m_block->Bytes() + m_eventStart, begun);
    m_block->used = m_eventStart;
    if (m_block->used != 0) {
      m_queue.Publish(m_block);
    } else {
      m_queue.Recycle(m_block);
    }
  }
  m_block = next;
  m_block->used = begun;
  m_eventStart = 0;
  return m_block->Bytes() + m_block->used;
}

void EventWriter::BeginInNewBlock(EventKind kind, int line) {
  if (m_block != nullptr) m_eventStart = m_block->used;
  Room(8);
  Put(static_cast<std::uint32_t>(kind));
  Put(static_cast<std::uint32_t>(line));
}

void EventWriter::WordInNewBlock(std::uint32_t value) {
  Room(sizeof value);
  Put(value);
}

void EventWriter::Text(const char* bytes, std::size_t size) {
  const std::size_t taken = TextBytes(size);
  unsigned char* at = Room(taken);
  const auto length = static_cast<std::uint32_t>(size);
  std::memcpy(at, &length, sizeof length);
  if (size != 0) std::memcpy(at + sizeof length, bytes, size);
  m_block->used += taken;
}

void EventWriter::Address(const void* address) {
  unsigned char* at = Room(sizeof address);
  std::memcpy(at, &address, sizeof address);
  m_block->used += sizeof address;
}

// Sends everything up to used, so an event that failed half-way must go through Abandon first. An
// empty block is kept for the next event.
void EventWriter::Flush() noexcept {
  if (m_block == nullptr || m_block->used == 0) return;
  m_queue.Publish(m_block);
  m_block = nullptr;
  m_eventStart = 0;
}

}  // namespace torvsax

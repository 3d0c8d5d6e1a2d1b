/*
 * Turns parse events, given as byte ranges, into calls on the SAX handler. Each event goes through
 * Call, which sets the line, keeps exceptions from leaving and answers whether to go on, stop or
 * give up. Texts are decoded into members reused from event to event, and names come from a small
 * cache.
 */
#include "platform/xmltk/internal/TORVSaxFastCalls.h"

#include <climits>
#include <cstring>
#include <new>

#include "platform/xmltk/internal/TORVSaxHeldMessages.h"

namespace torvsax {

HandlerCalls::HandlerCalls(TORVAbstractSAXHandler& handler, int& line, const HeldMessages* held)
    : m_handler(handler), m_line(line), m_held(held), m_names(128) {}

template <class Fn>
FastEvents::Go HandlerCalls::Call(int line, Fn&& fn) {
  // Set before the handler runs, so that a line read during the call is this event's.
  m_line = line;
  try {
    fn();
  } catch (const std::bad_alloc&) {
    m_stopReason = "memory exhausted";
    return Go::Stop;
  } catch (...) {
    m_stopReason = "the SAX handler threw an exception";
    return Go::Stop;
  }
  // Checked after the call: on GiveUp the handler has already received this event.
  return m_held != nullptr && m_held->Overflowed() ? Go::GiveUp : Go::On;
}

// Names repeat all through a file: each is decoded once and found again by its bytes
// (a slot chosen by its first and last bytes and its length).
const TORVString& HandlerCalls::Name(const char* bytes, std::size_t size) {
  // Needs at least one byte. For "ab", 97 * 31 + 98 * 7 + 2 * 131 = 3955, which modulo 128 slots
  // gives 115.
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto last = static_cast<unsigned char>(bytes[size - 1]);
  const std::size_t slot = (first * 31u + last * 7u + size * 131u) % m_names.size();
  CachedName& entry = m_names[slot];
  // Two names may share a slot; the newer replaces the older, so a returned reference holds only
  // until the next lookup.
  if (entry.bytes.size() != size || std::memcmp(entry.bytes.data(), bytes, size) != 0) {
    entry.text.assignUTF8(bytes, size);
    entry.bytes.assign(bytes, size);
  }
  return entry.text;
}

FastEvents::Go HandlerCalls::StartDocument() {
  return Call(1, [&] { m_handler.StartDocument(); });
}

FastEvents::Go HandlerCalls::EndDocument(int line) {
  return Call(line, [&] { m_handler.EndDocument(); });
}

FastEvents::Go HandlerCalls::Text(const char* text, std::size_t size, bool last, int line) {
  return Call(line, [&] {
    // The pieces of one run are joined in UTF-16, as on expat's road.
    TORVString& into = m_hasText ? m_piece : m_text;
    into.assignUTF8(text, size);
    if (m_hasText) m_text += m_piece;
    // Of three pieces, the first fills m_text, the others are appended, and only the last reaches
    // the handler.
    m_hasText = !last;
    if (last) m_handler.Characters(m_text);
  });
}

FastEvents::Go HandlerCalls::StartElement(int line, const char* name, std::size_t nameSize,
                                          const FastAttribute* attributes, std::size_t count) {
  return Call(line, [&] {
    if (m_attributes.GetCount() != 0) m_attributes.Clear();
    for (std::size_t k = 0; k < count; ++k) {
      TORVString* value = m_attributes.AddEmpty(Name(attributes[k].name, attributes[k].nameSize));
      if (value != nullptr) value->assignUTF8(attributes[k].value, attributes[k].valueSize);
    }
    // Looked up after the attributes, whose names could otherwise overwrite its slot.
    m_handler.StartElement(Name(name, nameSize), m_attributes);
  });
}

FastEvents::Go HandlerCalls::EndElement(int line, const char* name, std::size_t nameSize) {
  return Call(line, [&] { m_handler.EndElement(Name(name, nameSize)); });
}

FastEvents::Go HandlerCalls::Comment(int line, const char* text, std::size_t size) {
  return Call(line, [&] {
    // Reuses the buffer of Text, so a comment must not come between the pieces of a run.
    m_text.assignUTF8(text, size);
    m_handler.Comment(m_text);
  });
}

}  // namespace torvsax

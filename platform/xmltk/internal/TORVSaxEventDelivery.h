#pragma once
// The calling thread's side of the two-thread road: the events of each block become
// the handler calls the one-thread road makes, with the same texts and attribute map.
#include <cstdint>
#include <vector>

#include "platform/base/TORVHashMap.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"
#include "platform/xmltk/TORVAbstractSAXHandler.h"
#include "platform/xmltk/internal/TORVSaxEventQueue.h"
#include "platform/xmltk/internal/TORVSaxNameIds.h"

namespace torvsax {

class EventDelivery {
 public:
  // `line` receives the line of the event being delivered (the driver's GetCurrentLine).
  // Throws bad_alloc.
  EventDelivery(TORVAbstractSAXHandler& handler, EventQueue& queue, const TORVString& systemId, int& line)
      : m_handler(handler), m_queue(queue), m_systemId(systemId), m_line(line) {
    m_names.reserve(NameIds::kCapacity);  // never moves: an element's name stays put while its attributes arrive
  }

  // Calls the handler for every event of `block`, in order. False once a handler call
  // (or the memory for its arguments) failed: the parse stops there.
  bool Deliver(const EventBlock& block);
  bool Stopped() const noexcept { return m_stopReason != nullptr; }
  const char* StopReason() const noexcept { return m_stopReason; }

 private:
  class Reader;
  class TextRun;
  void DeliverEvents(Reader& in);
  // `id` receives the name's id, or kNameAsText.
  const TORVString& Name(Reader& in, TORVString& asText, std::uint32_t& id);
  void StartElement(Reader& in);
  void EndElement();
  void FatalError(Reader& in);

  TORVAbstractSAXHandler& m_handler;
  EventQueue& m_queue;  // lets held texts go
  const TORVString& m_systemId;
  int& m_line;
  const TORVString m_empty;
  std::vector<TORVString, TORVAllocator<TORVString>> m_names;  // by id
  // The open elements, innermost last: a name id, or kNameAsText for the next of
  // m_openTexts.
  std::vector<std::uint32_t, TORVAllocator<std::uint32_t>> m_open;
  std::vector<TORVString, TORVAllocator<TORVString>> m_openTexts;
  TORVString m_elementName;  // names that came as text
  TORVString m_attributeName;
  TORVString m_first;
  TORVString m_second;
  TORVString m_third;
  TORVHashMap<TORVString> m_attributes{12, false};
  const char* m_stopReason = nullptr;
};

}  // namespace torvsax

/*
 * Turns blocks of 32-bit words back into handler calls on the calling thread. Deliver wraps a
 * block in a Reader, and DeliverEvents takes each event's kind and line, then reads exactly the
 * fields that kind carries; one field too many or too few would misread everything after it. Names
 * defined once and the stack of open elements outlive a block, so blocks must be delivered in the
 * order they were written. An exception that reaches Deliver sets the stop reason, and later
 * blocks are then refused.
 */
#include "platform/xmltk/internal/TORVSaxEventDelivery.h"

#include <cstring>
#include <new>

#include "platform/xmltk/internal/TORVSaxEventFormat.h"

namespace torvsax {

// Reads the words and texts of a block in the order the writer wrote them.
class EventDelivery::Reader {
 public:
  explicit Reader(const EventBlock& block) noexcept : m_at(block.Bytes()), m_end(block.Bytes() + block.used) {}
  bool AtEnd() const noexcept { return m_at >= m_end; }
  std::uint32_t Word() noexcept {
    std::uint32_t value;
    std::memcpy(&value, m_at, sizeof value);
    m_at += sizeof value;
    return value;
  }
  const void* Address() noexcept {
    const void* address;
    // Copied bytewise because events are aligned to 4-byte words only, while a pointer may need 8.
    std::memcpy(&address, m_at, sizeof address);
    m_at += sizeof address;
    return address;
  }
  // Replaces `out` by the next text, decoded; `out` keeps its block.
  void Text(TORVString& out) {
    const std::uint32_t size = Word();
    out.assignUTF8(reinterpret_cast<const char*>(m_at), size);
    // Word has already passed the 4-byte length, so only the padded text remains: for 5 bytes
    // TextBytes gives 12, and the reader moves on by 8.
    m_at += TextBytes(size) - sizeof size;
  }

 private:
  const unsigned char* m_at;
  const unsigned char* m_end;
};

// A text run that came held is let go once delivered, even when the handler throws.
class EventDelivery::TextRun {
 public:
  TextRun(Reader& in, TORVString& inlineText, EventQueue& queue) : m_queue(queue) {
    // With kNoText neither branch runs and Text() stays null, which FatalError tests for.
    const std::uint32_t form = in.Word();
    if (form == kInlineText) {
      in.Text(inlineText);
      m_text = &inlineText;
    } else if (form == kHeldText) {
      m_held = static_cast<HeldText*>(const_cast<void*>(in.Address()));
      m_text = &m_held->text;
    }
  }
  ~TextRun() {
    if (m_held != nullptr) m_queue.Drop(m_held);
  }
  TextRun(const TextRun&) = delete;
  TextRun& operator=(const TextRun&) = delete;
  const TORVString* Text() const noexcept { return m_text; }

 private:
  EventQueue& m_queue;
  HeldText* m_held = nullptr;
  const TORVString* m_text = nullptr;
};

bool EventDelivery::Deliver(const EventBlock& block) {
  if (Stopped()) return false;
  Reader in(block);
  try {
    DeliverEvents(in);
  } catch (const std::bad_alloc&) {
    m_stopReason = "memory exhausted";
  } catch (...) {
    m_stopReason = "the SAX handler threw an exception";
  }
  return !Stopped();
}

void EventDelivery::EndElement() {
  // End events carry no name, so it comes from the innermost entry that StartElement pushed.
  const std::uint32_t word = m_open.back();
  if (word != kNameAsText) {
    m_open.pop_back();
    m_handler.EndElement(m_names[word]);
    return;
  }
  // Popped once the call is over, even when it throws.
  struct PopAfter {
    // The handler receives a reference into m_openTexts, so the entry has to survive the call.
    // Both stacks are popped together to stay in step.
    EventDelivery& delivery;
    ~PopAfter() {
      delivery.m_open.pop_back();
      delivery.m_openTexts.pop_back();
    }
  } popAfter{*this};
  m_handler.EndElement(m_openTexts.back());
}

const TORVString& EventDelivery::Name(Reader& in, TORVString& asText, std::uint32_t& id) {
  const std::uint32_t word = in.Word();
  // Tested before the flag, because kNameAsText has the kDefinesName bit set too and would
  // otherwise pass for a definition.
  if (word == kNameAsText) {
    id = kNameAsText;
    in.Text(asText);
    return asText;
  }
  // Drops the flag to leave the index: 0x80000003 defines name 3, and a later plain 3 refers back
  // to it.
  id = word & ~kDefinesName;
  if (word & kDefinesName) {
    if (id >= m_names.size()) m_names.resize(id + 1);  // ids come in order, within the reserve
    in.Text(m_names[id]);
  }
  return m_names[id];
}

void EventDelivery::StartElement(Reader& in) {
  std::uint32_t id = 0;
  const TORVString& name = Name(in, m_elementName, id);
  // Copied because m_elementName is overwritten by the next element whose name comes as text,
  // possibly a child, before this one ends.
  if (id == kNameAsText) m_openTexts.push_back(name);
  m_open.push_back(id);
  if (m_attributes.GetCount() != 0) m_attributes.Clear();
  const std::uint32_t count = in.Word();
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint32_t id = 0;
    // Attribute names use their own buffer, so one that comes as text cannot overwrite the element
    // name still referred to by `name`.
    TORVString* value = m_attributes.AddEmpty(Name(in, m_attributeName, id));
    in.Text(value != nullptr ? *value : m_first);  // expat refuses duplicates
  }
  m_handler.StartElement(name, m_attributes);
}

// As on the one-thread road, a failure here leaves the parse's report as it is: the
// file is not well-formed.
void EventDelivery::FatalError(Reader& in) {
  const int column = static_cast<int>(in.Word());
  TextRun text(in, m_first, m_queue);
  try {
    // The text before the error goes out first. If that call throws, the handler's FatalError is
    // skipped, and no stop reason is set.
    if (text.Text() != nullptr) m_handler.Characters(*text.Text());
    m_handler.FatalError(m_empty, m_systemId, m_line, column);
  } catch (...) {
  }
}

void EventDelivery::DeliverEvents(Reader& in) {
  while (!in.AtEnd()) {
    const auto kind = static_cast<EventKind>(in.Word());
    // Stored before the handler is called, so that GetCurrentLine answers with this event's line
    // from inside the call.
    m_line = static_cast<int>(in.Word());
    switch (kind) {
      case EventKind::StartDocument: m_handler.StartDocument(); break;
      case EventKind::EndDocument: m_handler.EndDocument(); break;
      case EventKind::StartElement: StartElement(in); break;
      case EventKind::EndElement: EndElement(); break;
      case EventKind::Characters: {
        // Lives until the end of the case, so a held text is dropped only after Characters has
        // returned or thrown.
        TextRun text(in, m_first, m_queue);
        m_handler.Characters(*text.Text());
        break;
      }
      case EventKind::ProcessingInstruction:
        in.Text(m_first);
        in.Text(m_second);
        m_handler.ProcessingInstruction(m_first, m_second);
        break;
      case EventKind::Comment:
        in.Text(m_first);
        m_handler.Comment(m_first);
        break;
      case EventKind::SkippedEntity:
        in.Text(m_first);
        m_handler.SkippedEntity(m_first);
        break;
      case EventKind::DocumentType:
        in.Text(m_first);
        in.Text(m_second);
        in.Text(m_third);
        m_handler.DocumentType(m_first, m_second, m_third);
        break;
      case EventKind::Warning: {
        const int column = static_cast<int>(in.Word());
        in.Text(m_first);
        in.Text(m_second);
        m_handler.Warning(m_first, m_second, m_line, column);
        break;
      }
      case EventKind::FatalError: FatalError(in); break;
    }
  }
}

}  // namespace torvsax

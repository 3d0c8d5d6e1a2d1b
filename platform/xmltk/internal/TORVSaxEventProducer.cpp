#include "platform/xmltk/internal/TORVSaxEventProducer.h"

#include <cstring>
#include <new>

#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"
#include "platform/xmltk/internal/TORVSaxEventWriter.h"
#include "platform/xmltk/internal/TORVSaxExpat.h"
#include "platform/xmltk/internal/TORVSaxNameIds.h"

namespace torvsax {
namespace {

// The bytes of a text run up to kHoldTextBytes, in a buffer made once.
class ShortText {
 public:
  ShortText() : m_data(static_cast<char*>(TORVMemoryManager::Allocate(kHoldTextBytes))) {
    if (m_data == nullptr) throw std::bad_alloc();
  }
  ~ShortText() { TORVMemoryManager::Deallocate(m_data); }
  ShortText(const ShortText&) = delete;
  ShortText& operator=(const ShortText&) = delete;
  void Clear() noexcept { m_size = 0; }
  void Append(const char* bytes, std::size_t size) noexcept {  // at most kHoldTextBytes in all
    std::memcpy(m_data + m_size, bytes, size);
    m_size += size;
  }
  const char* Data() const noexcept { return m_data; }
  std::size_t Size() const noexcept { return m_size; }

 private:
  char* m_data;
  std::size_t m_size = 0;
};

// The state of one parse on the parsing thread. Like the one-thread road, nothing may
// be thrown through expat: a callback that fails stops the parse instead.
class EventRun {
 public:
  EventRun(EventWriter& writer, EventQueue& queue, XML_Parser parser)
      : m_writer(writer), m_queue(queue), m_parser(parser) {
    InstallCallbacks(parser, this);
  }

  bool Stopped() const noexcept { return m_stopped; }
  const char* StopReason() const noexcept { return m_stopReason; }

  void StartDocument() {
    Guard([&] { m_writer.Begin(EventKind::StartDocument, LineOf(m_parser)); });
  }
  void EndDocument() {
    Guard([&] {
      const int line = LineOf(m_parser);
      FlushText(line);
      m_writer.Begin(EventKind::EndDocument, line);
    });
  }
  void FatalError(int line, int column) {
    Guard([&] {
      m_writer.Begin(EventKind::FatalError, line);
      m_writer.Word(static_cast<std::uint32_t>(column));
      if (m_hasText) {
        PendingText();
      } else {
        m_writer.Word(kNoText);
      }
    });
  }

 private:
  friend void torvsax::InstallCallbacks<EventRun>(XML_Parser parser, EventRun* run);

  static EventRun& From(void* data) { return *static_cast<EventRun*>(data); }

  template <class Fn>
  void Guard(Fn&& fn) {
    if (m_stopped) return;
    if (m_queue.Cancelled()) {
      Stop("");
      return;
    }
    m_writer.MarkWhole();
    try {
      fn();
    } catch (const std::bad_alloc&) {
      m_writer.Abandon();
      Stop("memory exhausted");
    } catch (const Cancelled&) {
      m_writer.Abandon();
      Stop("");
    } catch (...) {
      m_writer.Abandon();
      Stop("the parsing thread failed");
    }
  }
  void Stop(const char* reason) {
    m_stopped = true;
    m_stopReason = reason;
    XML_StopParser(m_parser, XML_FALSE);
  }

  // The pending text run as one event, carrying the line of the markup that ends it.
  void FlushText(int line) {
    if (!m_hasText) return;
    m_writer.Begin(EventKind::Characters, line);
    PendingText();
  }
  void PendingText() {
    m_hasText = false;
    if (!m_long) {
      m_writer.Word(kInlineText);
      m_writer.Text(m_bytes.Data(), m_bytes.Size());
      return;
    }
    m_long = false;
    HeldText* held = m_queue.Hold(m_text);  // kept by the queue, whatever happens next
    m_writer.Word(kHeldText);
    m_writer.Address(held);
  }
  // Expat hands text over in whole characters: a run's bytes are kept as they come, and
  // a very long run is decoded piece by piece as the one-thread road does, so that it
  // costs no more memory than there.
  void AddText(const char* text, std::size_t size) {
    if (!m_hasText) {
      m_bytes.Clear();
      m_hasText = true;
    }
    if (m_long) {
      m_piece.assignUTF8(text, size);
      m_text += m_piece;
      return;
    }
    if (m_bytes.Size() + size <= kHoldTextBytes) {
      m_bytes.Append(text, size);
      return;
    }
    m_text.assignUTF8(m_bytes.Data(), m_bytes.Size());
    m_piece.assignUTF8(text, size);
    m_text += m_piece;
    m_long = true;
  }

  void Name(const char* name) {
    std::uint32_t id = 0;
    std::size_t size = 0;
    switch (m_names.Find(name, id, size)) {
      case NameIds::Found::Known: m_writer.Word(id); return;
      case NameIds::Found::New: m_writer.Word(id | kDefinesName); break;
      case NameIds::Found::None: m_writer.Word(kNameAsText); break;
    }
    m_writer.Text(name, size);
  }
  void Text(const char* text) { m_writer.Text(text, text == nullptr ? 0 : std::strlen(text)); }
  // An attribute value, which expat has written just before the call: its length is
  // counted byte by byte, as wide reads of bytes still on their way to memory wait for them.
  void Value(const char* text) {
    std::size_t size = 0;
    while (text[size] != '\0' && text[size + 1] != '\0') size += 2;  // two at a time: no strlen
    if (text[size] != '\0') ++size;
    m_writer.Text(text, size);
  }
  // Flushes the pending text and begins an event of `kind`.
  void Markup(EventKind kind) {
    const int line = LineOf(m_parser);
    FlushText(line);
    m_writer.Begin(kind, line);
  }

  static void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    EventRun& run = From(data);
    run.Guard([&] {
      run.Markup(EventKind::StartElement);
      run.Name(name);
      // Only what the tag says: defaults declared in the DTD change nothing.
      const int specified = XML_GetSpecifiedAttributeCount(run.m_parser);
      std::uint32_t count = 0;
      for (int i = 0; i + 1 < specified && attributes[i] != nullptr; i += 2) ++count;
      run.m_writer.Word(count);
      for (std::uint32_t k = 0; k < count; ++k) {
        run.Name(attributes[2 * k]);
        run.Value(attributes[2 * k + 1]);
      }
    });
  }

  // Expat has checked that the name is the open element's.
  static void XMLCALL OnEndElement(void* data, const XML_Char* /*name*/) {
    EventRun& run = From(data);
    run.Guard([&] { run.Markup(EventKind::EndElement); });
  }

  static void XMLCALL OnCharacters(void* data, const XML_Char* text, int length) {
    EventRun& run = From(data);
    run.Guard([&] { run.AddText(text, static_cast<std::size_t>(length)); });
  }

  static void XMLCALL OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text) {
    EventRun& run = From(data);
    run.Guard([&] {
      run.Markup(EventKind::ProcessingInstruction);
      run.Text(target);
      run.Text(text);
    });
  }

  static void XMLCALL OnComment(void* data, const XML_Char* text) {
    EventRun& run = From(data);
    run.Guard([&] {
      run.Markup(EventKind::Comment);
      run.Text(text);
    });
  }

  static void XMLCALL OnSkippedEntity(void* data, const XML_Char* name, int /*isParameterEntity*/) {
    EventRun& run = From(data);
    run.Guard([&] {
      run.Markup(EventKind::SkippedEntity);
      run.Text(name);
    });
  }

  // Outside the root: no text is pending here.
  static void XMLCALL OnDocumentType(void* data, const XML_Char* name, const XML_Char* systemId,
                                     const XML_Char* publicId, int /*hasInternalSubset*/) {
    EventRun& run = From(data);
    run.Guard([&] {
      run.m_writer.Begin(EventKind::DocumentType, LineOf(run.m_parser));
      run.Text(name);
      run.Text(publicId);
      run.Text(systemId);
    });
  }

  // Loads nothing: the reference is reported and contributes no content.
  static int XMLCALL OnExternalEntity(XML_Parser parser, const XML_Char* /*context*/, const XML_Char* /*base*/,
                                      const XML_Char* systemId, const XML_Char* publicId) {
    EventRun& run = From(XML_GetUserData(parser));
    run.Guard([&] {
      run.Markup(EventKind::Warning);
      run.m_writer.Word(static_cast<std::uint32_t>(ColumnOf(run.m_parser)));
      run.Text(publicId);
      run.Text(systemId);
    });
    return XML_STATUS_OK;
  }

  EventWriter& m_writer;
  EventQueue& m_queue;
  XML_Parser m_parser;
  NameIds m_names;
  ShortText m_bytes;  // the pending text run
  TORVString m_text;                               // the same once it is long, decoded
  TORVString m_piece;
  bool m_hasText = false;
  bool m_long = false;
  bool m_stopped = false;
  const char* m_stopReason = "";
};

ParseOutcome Produce(std::FILE* file, std::size_t blockSize, EventQueue& queue, EventWriter& writer) {
  ParserHandle parser(XML_ParserCreate_MM(nullptr, &kExpatMemory, nullptr));
  if (parser == nullptr) return Ended(ParseOutcome::Kind::NoMemory);
  EventRun run(writer, queue, parser.get());
  ParseOutcome outcome = ParseInBlocks(parser.get(), run, file, blockSize, [&queue] { return queue.Cancelled(); });
  // Only writing the fatal error's event can have failed here.
  if (outcome.kind == ParseOutcome::Kind::NotWellFormed && run.Stopped()) {
    outcome.kind = ParseOutcome::Kind::Stopped;
    outcome.reason = run.StopReason();
  }
  return outcome;
}

}  // namespace

void ProduceEvents(std::FILE* file, std::size_t blockSize, EventQueue& queue) noexcept {
  ParseOutcome outcome;
  try {
    EventWriter writer(queue);
    outcome = Produce(file, blockSize, queue, writer);
    writer.Flush();
  } catch (...) {
    outcome = Ended(ParseOutcome::Kind::NoMemory);  // only allocations throw outside the callbacks
  }
  queue.Finish(outcome);
}

}  // namespace torvsax

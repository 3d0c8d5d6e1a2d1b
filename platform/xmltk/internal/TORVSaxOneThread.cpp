#include "platform/xmltk/internal/TORVSaxOneThread.h"

#include <cstring>
#include <exception>
#include <new>

#include "platform/base/TORVHashMap.h"
#include "platform/xmltk/internal/TORVSaxExpat.h"

namespace torvsax {
namespace {

// Expat hands over well-formed UTF-8 only; each text is decoded into a TORVString that
// is kept from callback to callback, so decoding allocates only for a text longer than
// any before it.
void Decode(const char* text, TORVString& out) {
  out.assignUTF8(text, text == nullptr ? 0 : std::strlen(text));
}

// The same for an attribute value, which expat has written just before the call: its
// length is counted byte by byte, as wide reads of bytes still on their way to memory
// wait for them.
void DecodeValue(const char* text, TORVString& out) {
  std::size_t size = 0;
  while (text[size] != '\0' && text[size + 1] != '\0') size += 2;  // two at a time: no strlen
  if (text[size] != '\0') ++size;
  out.assignUTF8(text, size);
}

// Element and attribute names repeat all through a file: each one is decoded once and
// found again by its bytes. Names of one or two bytes (V1 to T3, Id) are found by those
// bytes in a table of their own; a longer name is looked for among the four entries of
// the set its first bytes choose, and one that is not there replaces the set's entries
// in turn.
class NameCache {
 public:
  const TORVString& Find(const char* name) {
    if (name[0] != '\0' && (name[1] == '\0' || name[2] == '\0')) return FindShort(name);
    Set& set = m_sets[SetOf(name)];
    for (Entry& entry : set.entries)
      if (Holds(entry, name)) return entry.text;
    const std::size_t size = std::strlen(name);
    if (size >= kLongestCached) {
      m_uncached.assignUTF8(name, size);
      return m_uncached;
    }
    Entry& entry = set.entries[set.next];
    set.next = (set.next + 1) % kWays;
    entry.text.assignUTF8(name, size);
    std::memcpy(entry.bytes, name, size + 1);
    return entry.text;
  }

 private:
  static constexpr std::size_t kLongestCached = 32;  // bytes with the zero
  static constexpr std::size_t kSets = 32;
  static constexpr std::size_t kWays = 4;
  struct Entry {
    char bytes[kLongestCached] = {'\xFF', '\0'};  // no name: expat's UTF-8 never holds FF
    TORVString text;
  };
  struct Set {
    Entry entries[kWays];
    std::size_t next = 0;
  };

  // The cached bytes end with their zero, so bytes equal up to a zero are equal names.
  static bool Holds(const Entry& entry, const char* name) {
    for (std::size_t k = 0; k < kLongestCached; ++k) {
      if (entry.bytes[k] != name[k]) return false;
      if (name[k] == '\0') return true;
    }
    return false;
  }
  // From the first three bytes, reading no further than the name's zero.
  static std::size_t SetOf(const char* name) {
    std::size_t set = static_cast<unsigned char>(name[0]);
    if (name[0] != '\0' && name[1] != '\0') {
      set = set * 16u + static_cast<unsigned char>(name[1]);
      set = set * 57u + static_cast<unsigned char>(name[2]);
    }
    return set % kSets;
  }

  struct ShortEntry {
    unsigned key = 0;  // the bytes, the first in the low byte; 0 matches no name
    TORVString text;
  };
  const TORVString& FindShort(const char* name) {
    const auto first = static_cast<unsigned char>(name[0]);
    const auto second = static_cast<unsigned char>(name[1]);
    const unsigned key = first | second << 8;
    ShortEntry& entry = m_short[(first * 7u + second) % kShortSlots];
    if (entry.key != key) {
      entry.text.assignUTF8(name, second == 0 ? 1 : 2);
      entry.key = key;
    }
    return entry.text;
  }
  static constexpr std::size_t kShortSlots = 64;

  Set m_sets[kSets];
  ShortEntry m_short[kShortSlots];
  TORVString m_uncached;
};

// The state of one parse: the handler, expat's parser and the buffers reused for every
// callback. Expat is C: nothing may be thrown through it, so every callback stops the
// parse instead and the reason is reported when expat returns.
class SaxRun {
 public:
  SaxRun(TORVAbstractSAXHandler& handler, XML_Parser parser, const TORVString& systemId)
      : m_handler(handler), m_parser(parser), m_systemId(systemId) {
    InstallCallbacks(parser, this);
  }

  bool Stopped() const noexcept { return m_stopped; }
  const char* StopReason() const noexcept { return m_stopReason; }

  void StartDocument() {
    Guard([&] { m_handler.StartDocument(); });
  }
  void EndDocument() {
    Guard([&] {
      FlushText();
      m_handler.EndDocument();
    });
  }
  void FatalError(int line, int column) {
    Guard([&] {
      FlushText();
      m_handler.FatalError(m_empty, m_systemId, line, column);
    });
  }

 private:
  friend void torvsax::InstallCallbacks<SaxRun>(XML_Parser parser, SaxRun* run);

  static SaxRun& From(void* data) { return *static_cast<SaxRun*>(data); }

  template <class Fn>
  void Guard(Fn&& fn) {
    if (m_stopped) return;
    try {
      fn();
    } catch (const std::bad_alloc&) {
      Stop("memory exhausted");
    } catch (...) {
      Stop("the SAX handler threw an exception");
    }
  }
  void Stop(const char* reason) {
    m_stopped = true;
    m_stopReason = reason;
    XML_StopParser(m_parser, XML_FALSE);
  }

  // Hands the pending text run over in one piece.
  void FlushText() {
    if (!m_hasText) return;
    m_hasText = false;
    m_handler.Characters(m_text);
  }
  // Expat hands text over in whole characters, so each piece is decoded as it comes and
  // the pieces of one run are joined in UTF-16.
  void AddText(const char* text, std::size_t size) {
    if (!m_hasText) {
      m_text.assignUTF8(text, size);
      m_hasText = true;
      return;
    }
    m_piece.assignUTF8(text, size);
    m_text += m_piece;
  }

  int Line() const { return LineOf(m_parser); }
  int Column() const { return ColumnOf(m_parser); }

  static void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    SaxRun& run = From(data);
    run.Guard([&] {
      run.FlushText();
      if (run.m_attributes.GetCount() != 0) run.m_attributes.Clear();
      // Only what the tag says: defaults declared in the DTD change nothing.
      int specified = XML_GetSpecifiedAttributeCount(run.m_parser);
      for (int i = 0; i + 1 < specified && attributes[i] != nullptr; i += 2) {
        // Decoded straight into the map's slot, which keeps its block from element to element.
        TORVString* value = run.m_attributes.AddEmpty(run.m_names.Find(attributes[i]));
        if (value != nullptr) DecodeValue(attributes[i + 1], *value);  // expat refuses duplicates
      }
      run.m_handler.StartElement(run.m_names.Find(name), run.m_attributes);
    });
  }

  static void XMLCALL OnEndElement(void* data, const XML_Char* name) {
    SaxRun& run = From(data);
    run.Guard([&] {
      run.FlushText();
      run.m_handler.EndElement(run.m_names.Find(name));
    });
  }

  static void XMLCALL OnCharacters(void* data, const XML_Char* text, int length) {
    SaxRun& run = From(data);
    run.Guard([&] { run.AddText(text, static_cast<std::size_t>(length)); });
  }

  static void XMLCALL OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text) {
    SaxRun& run = From(data);
    run.Guard([&] {
      run.FlushText();
      Decode(target, run.m_first);
      Decode(text, run.m_second);
      run.m_handler.ProcessingInstruction(run.m_first, run.m_second);
    });
  }

  static void XMLCALL OnComment(void* data, const XML_Char* text) {
    SaxRun& run = From(data);
    run.Guard([&] {
      run.FlushText();
      Decode(text, run.m_first);
      run.m_handler.Comment(run.m_first);
    });
  }

  static void XMLCALL OnSkippedEntity(void* data, const XML_Char* name, int /*isParameterEntity*/) {
    SaxRun& run = From(data);
    run.Guard([&] {
      run.FlushText();
      Decode(name, run.m_first);
      run.m_handler.SkippedEntity(run.m_first);
    });
  }

  static void XMLCALL OnDocumentType(void* data, const XML_Char* name, const XML_Char* systemId,
                                     const XML_Char* publicId, int /*hasInternalSubset*/) {
    SaxRun& run = From(data);
    run.Guard([&] {
      Decode(name, run.m_first);
      Decode(publicId, run.m_second);
      Decode(systemId, run.m_third);
      run.m_handler.DocumentType(run.m_first, run.m_second, run.m_third);
    });
  }

  // Loads nothing: the reference is reported and contributes no content.
  static int XMLCALL OnExternalEntity(XML_Parser parser, const XML_Char* /*context*/, const XML_Char* /*base*/,
                                      const XML_Char* systemId, const XML_Char* publicId) {
    SaxRun& run = From(XML_GetUserData(parser));
    run.Guard([&] {
      run.FlushText();
      Decode(publicId, run.m_first);
      Decode(systemId, run.m_second);
      run.m_handler.Warning(run.m_first, run.m_second, run.Line(), run.Column());
    });
    return XML_STATUS_OK;
  }

  TORVAbstractSAXHandler& m_handler;
  XML_Parser m_parser;
  const TORVString m_systemId;
  const TORVString m_empty;
  NameCache m_names;
  TORVString m_first;
  TORVString m_second;
  TORVString m_third;
  TORVString m_text;  // the pending text run
  TORVString m_piece;
  bool m_hasText = false;
  TORVHashMap<TORVString> m_attributes{12, false};
  bool m_stopped = false;
  const char* m_stopReason = "";
};

// Points `active` at a parser for as long as it is alive.
class ActiveParser {
 public:
  ActiveParser(XML_ParserStruct*& active, XML_ParserStruct* parser) noexcept : m_active(active) { active = parser; }
  ~ActiveParser() { m_active = nullptr; }
  ActiveParser(const ActiveParser&) = delete;
  ActiveParser& operator=(const ActiveParser&) = delete;

 private:
  XML_ParserStruct*& m_active;
};

}  // namespace

TORVResult ParseOnOneThread(TORVAbstractSAXHandler& handler, std::FILE* file, const TORVString& systemId,
                            const char* shown, std::size_t blockSize, XML_ParserStruct*& active) {
  ParserHandle parser(XML_ParserCreate_MM(nullptr, &kExpatMemory, nullptr));
  if (parser == nullptr) return Report(Ended(ParseOutcome::Kind::NoMemory), shown);
  ActiveParser shownToHandler(active, parser.get());
  SaxRun run(handler, parser.get(), systemId);
  return Report(ParseInBlocks(parser.get(), run, file, blockSize, [] { return false; }), shown);
}

}  // namespace torvsax

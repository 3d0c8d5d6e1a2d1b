#include "platform/xmltk/TORVXMLSAXDriver.h"

#include <expat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/base/TORVMessages.h"

namespace {
using Bytes = std::basic_string<char, std::char_traits<char>, TORVAllocator<char>>;
using Units = std::vector<char16_t, TORVAllocator<char16_t>>;

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct ParserFreer {
  void operator()(XML_ParserStruct* parser) const noexcept { XML_ParserFree(parser); }
};
using ParserHandle = std::unique_ptr<XML_ParserStruct, ParserFreer>;

void* ExpatAllocate(std::size_t size) { return TORVMemoryManager::Allocate(size); }
void* ExpatReallocate(void* block, std::size_t size) { return TORVMemoryManager::Reallocate(block, size); }
void ExpatDeallocate(void* block) { TORVMemoryManager::Deallocate(block); }
const XML_Memory_Handling_Suite kExpatMemory = {ExpatAllocate, ExpatReallocate, ExpatDeallocate};

constexpr std::size_t kLargestBlock = 1u << 30;  // XML_GetBuffer takes an int

int ToInt(XML_Size value) { return value > static_cast<XML_Size>(INT_MAX) ? INT_MAX : static_cast<int>(value); }

// Turns expat's UTF-8 into UTF-16 in a text whose buffer is kept from call to call, so
// that decoding allocates only when a text is longer than any before it.
class Utf8Decoder {
 public:
  void Decode(const char* bytes, std::size_t count, TORVString& out) {
    out = m_empty;  // keeps the buffer
    if (count == 0) return;
    if (m_units.size() < count) m_units.resize(count);  // never more units than bytes
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    char16_t* units = m_units.data();
    std::size_t written = 0;
    for (std::size_t i = 0; i < count;) {
      if (in[i] < 0x80) {  // runs of ASCII, the bulk of engineering data
        do units[written++] = static_cast<char16_t>(in[i++]);
        while (i < count && in[i] < 0x80);
        continue;
      }
      unsigned lead = in[i];
      std::size_t need;
      std::uint32_t code;
      if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        code = lead & 0x1F;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        code = lead & 0x0F;
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        code = lead & 0x07;
      } else {
        need = 0;
        code = 0;
      }
      bool good = need != 0 && count - i > need;
      for (std::size_t k = 1; good && k <= need; ++k) {
        unsigned next = in[i + k];
        good = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
      }
      if (good && need == 2) good = code >= 0x800 && (code < 0xD800 || code > 0xDFFF);
      if (good && need == 3) good = code >= 0x10000 && code <= 0x10FFFF;
      if (!good) {  // expat hands over well-formed UTF-8 only; this is a safety net
        units[written++] = 0xFFFD;
        ++i;
        continue;
      }
      i += need + 1;
      if (code >= 0x10000) {
        code -= 0x10000;
        units[written++] = static_cast<char16_t>(0xD800 + (code >> 10));
        units[written++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
      } else {
        units[written++] = static_cast<char16_t>(code);
      }
    }
    out.append(units, written);
  }

  void Decode(const char* text, TORVString& out) {
    Decode(text, text == nullptr ? 0 : std::strlen(text), out);
  }

 private:
  Units m_units;
  const TORVString m_empty;
};

// The state of one parse: the handler, expat's parser and the buffers reused for every
// callback. Expat is C: nothing may be thrown through it, so every callback stops the
// parse instead and the reason is reported when expat returns.
class SaxRun {
 public:
  SaxRun(TORVAbstractSAXHandler& handler, XML_Parser parser, const TORVString& systemId)
      : m_handler(handler), m_parser(parser), m_systemId(systemId) {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(parser, OnCharacters);
    XML_SetProcessingInstructionHandler(parser, OnProcessingInstruction);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetSkippedEntityHandler(parser, OnSkippedEntity);
    XML_SetStartDoctypeDeclHandler(parser, OnDocumentType);
    // Reports external entities and loads none; the external DTD subset and external
    // parameter entities are never read either. Expat's protection against entity
    // expansion attacks stays at its defaults (on).
    XML_SetExternalEntityRefHandler(parser, OnExternalEntity);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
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
    if (m_text.empty()) return;
    m_decoder.Decode(m_text.data(), m_text.size(), m_first);
    m_text.clear();  // keeps the buffer
    m_handler.Characters(m_first);
  }

  int Line() const { return ToInt(XML_GetCurrentLineNumber(m_parser)); }
  int Column() const { return ToInt(XML_GetCurrentColumnNumber(m_parser)) + 1; }

  static void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    SaxRun& run = From(data);
    run.Guard([&] {
      run.FlushText();
      if (run.m_attributes.GetCount() != 0) run.m_attributes.Clear();
      // Only what the tag says: defaults declared in the DTD change nothing.
      int specified = XML_GetSpecifiedAttributeCount(run.m_parser);
      for (int i = 0; i + 1 < specified && attributes[i] != nullptr; i += 2) {
        run.m_decoder.Decode(attributes[i], run.m_first);
        run.m_decoder.Decode(attributes[i + 1], run.m_second);
        run.m_attributes.Add(run.m_first, run.m_second);  // expat refuses duplicates
      }
      run.m_decoder.Decode(name, run.m_name);
      run.m_handler.StartElement(run.m_name, run.m_attributes);
    });
  }

  static void XMLCALL OnEndElement(void* data, const XML_Char* name) {
    SaxRun& run = From(data);
    run.Guard([&] {
      run.FlushText();
      run.m_decoder.Decode(name, run.m_name);
      run.m_handler.EndElement(run.m_name);
    });
  }

  static void XMLCALL OnCharacters(void* data, const XML_Char* text, int length) {
    SaxRun& run = From(data);
    run.Guard([&] { run.m_text.append(text, static_cast<std::size_t>(length)); });
  }

  static void XMLCALL OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text) {
    SaxRun& run = From(data);
    run.Guard([&] {
      run.FlushText();
      run.m_decoder.Decode(target, run.m_first);
      run.m_decoder.Decode(text, run.m_second);
      run.m_handler.ProcessingInstruction(run.m_first, run.m_second);
    });
  }

  static void XMLCALL OnComment(void* data, const XML_Char* text) {
    SaxRun& run = From(data);
    run.Guard([&] {
      run.FlushText();
      run.m_decoder.Decode(text, run.m_first);
      run.m_handler.Comment(run.m_first);
    });
  }

  static void XMLCALL OnSkippedEntity(void* data, const XML_Char* name, int /*isParameterEntity*/) {
    SaxRun& run = From(data);
    run.Guard([&] {
      run.FlushText();
      run.m_decoder.Decode(name, run.m_first);
      run.m_handler.SkippedEntity(run.m_first);
    });
  }

  static void XMLCALL OnDocumentType(void* data, const XML_Char* name, const XML_Char* systemId,
                                     const XML_Char* publicId, int /*hasInternalSubset*/) {
    SaxRun& run = From(data);
    run.Guard([&] {
      run.m_decoder.Decode(name, run.m_first);
      run.m_decoder.Decode(publicId, run.m_second);
      run.m_decoder.Decode(systemId, run.m_third);
      run.m_handler.DocumentType(run.m_first, run.m_second, run.m_third);
    });
  }

  // Loads nothing: the reference is reported and contributes no content.
  static int XMLCALL OnExternalEntity(XML_Parser parser, const XML_Char* /*context*/, const XML_Char* /*base*/,
                                      const XML_Char* systemId, const XML_Char* publicId) {
    SaxRun& run = From(XML_GetUserData(parser));
    run.Guard([&] {
      run.FlushText();
      run.m_decoder.Decode(publicId, run.m_first);
      run.m_decoder.Decode(systemId, run.m_second);
      run.m_handler.Warning(run.m_first, run.m_second, run.Line(), run.Column());
    });
    return XML_STATUS_OK;
  }

  TORVAbstractSAXHandler& m_handler;
  XML_Parser m_parser;
  const TORVString m_systemId;
  const TORVString m_empty;
  Utf8Decoder m_decoder;
  TORVString m_name;
  TORVString m_first;
  TORVString m_second;
  TORVString m_third;
  Bytes m_text;  // the pending text run, as UTF-8
  TORVHashMap<TORVString> m_attributes{12, false};
  bool m_stopped = false;
  const char* m_stopReason = "";
};

TORVResult ParseOpenFile(TORVAbstractSAXHandler& handler, std::FILE* file, const TORVString& systemId,
                         const char* shown, std::size_t blockSize) {
  ParserHandle parser(XML_ParserCreate_MM(nullptr, &kExpatMemory, nullptr));
  if (parser == nullptr) {
    TORVError::Printf("XML parsing of %s failed: memory exhausted\n", shown);
    return TORV_E_NOTDONE;
  }
  SaxRun run(handler, parser.get(), systemId);
  int block = static_cast<int>(blockSize > kLargestBlock ? kLargestBlock : blockSize);
  bool started = false;
  for (;;) {
    void* buffer = XML_GetBuffer(parser.get(), block);
    if (buffer == nullptr) {
      TORVError::Printf("XML parsing of %s failed: memory exhausted\n", shown);
      return TORV_E_NOTDONE;
    }
    std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(block), file);
    if (std::ferror(file)) {
      TORVError::Printf("Cannot read the XML file %s: %s\n", shown, std::strerror(errno));
      return TORV_E_NOTDONE;
    }
    // Only now is the file known to be readable: a file that cannot be read makes no
    // handler call at all.
    if (!started) {
      run.StartDocument();
      started = true;
    }
    bool last = got < static_cast<std::size_t>(block);
    if (XML_ParseBuffer(parser.get(), static_cast<int>(got), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) break;
    if (last) {
      run.EndDocument();
      if (!run.Stopped()) return TORV_S_OK;
      break;
    }
  }
  if (run.Stopped()) {
    TORVError::Printf("XML parsing of %s stopped: %s\n", shown, run.StopReason());
    return TORV_E_NOTDONE;
  }
  XML_Error code = XML_GetErrorCode(parser.get());
  if (code == XML_ERROR_NO_MEMORY) {
    TORVError::Printf("XML parsing of %s failed: memory exhausted\n", shown);
    return TORV_E_NOTDONE;
  }
  int line = ToInt(XML_GetCurrentLineNumber(parser.get()));
  int column = ToInt(XML_GetCurrentColumnNumber(parser.get())) + 1;
  run.FatalError(line, column);
  TORVError::Printf("XML file %s is not well-formed at line %d, column %d: %s\n", shown, line, column,
                    XML_ErrorString(code));
  return TORV_E_NOTDONE;
}
}  // namespace

TORVXMLSAXDriver::~TORVXMLSAXDriver() = default;

TORVResult TORVXMLSAXDriver::Parse(TORVFilePath& path) {
  TORVStringAsciiCharUtil shown(path.GetString(), false, '_');
  if (m_handler == nullptr) {
    TORVError::Printf("XML file %s not parsed: the SAX driver has no handler\n", shown.c_str());
    return TORV_E_INVALIDARG;
  }
  if (path.IsDirectory()) {
    TORVError::Printf("Cannot read the XML file %s: it is a folder\n", shown.c_str());
    return TORV_E_NOTDONE;
  }
  errno = 0;
  FileHandle file(path.OpenFile("rb"));
  if (file == nullptr) {
    TORVError::Printf("Cannot open the XML file %s: %s\n", shown.c_str(),
                      errno != 0 ? std::strerror(errno) : "the path cannot be used");
    return TORV_E_NOTDONE;
  }
  try {
    return ParseOpenFile(*m_handler, file.get(), path.GetString(), shown.c_str(), m_blockSize);
  } catch (const std::bad_alloc&) {
    TORVError::Printf("XML parsing of %s failed: memory exhausted\n", shown.c_str());
    return TORV_E_NOTDONE;
  }
}

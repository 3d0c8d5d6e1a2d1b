// TORVXMLSAXDriver on libxml2's SAX2 interface instead of expat: a prototype built only
// for benchmarking, to measure the other engine under our driver in the same run and to
// run the driver's own test suite on it. It is never part of the product.
//
// It keeps the driver's contract as far as libxml2 allows: the same callbacks in the same
// order, text runs joined, names as written (prefix and all, namespace declarations as
// attributes), defaulted attributes left out, internal entities replaced, nothing loaded
// from outside the file (external entities are refused and reported as warnings). It
// runs without XML_PARSE_HUGE, which would switch off libxml2's guard against entity
// expansion; the push parser takes deep nesting without it, but keeps libxml2's other
// limits (a text node of at most 10,000,000 bytes, for one). Its errors carry libxml2's
// positions and wording.
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "platform/base/TORVMessages.h"
#include "platform/xmltk/TORVXMLSAXDriver.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct ContextFreer {
  void operator()(xmlParserCtxt* context) const noexcept {
    if (context->myDoc != nullptr) xmlFreeDoc(context->myDoc);
    xmlFreeParserCtxt(context);
  }
};
using ContextHandle = std::unique_ptr<xmlParserCtxt, ContextFreer>;

const char* Chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

void Decode(const xmlChar* text, TORVString& out) {
  out.assignUTF8(Chars(text), text == nullptr ? 0 : std::strlen(Chars(text)));
}

class Libxml2Run;
thread_local Libxml2Run* t_run = nullptr;  // for the entity loader, which gets no user data

class Libxml2Run {
 public:
  Libxml2Run(TORVAbstractSAXHandler& handler, const TORVString& systemId) : m_handler(handler), m_systemId(systemId) {
    std::memset(&m_sax, 0, sizeof(m_sax));
    m_sax.initialized = XML_SAX2_MAGIC;
    m_sax.startElementNs = OnStartElement;
    m_sax.endElementNs = OnEndElement;
    m_sax.characters = OnCharacters;
    m_sax.cdataBlock = OnCharacters;
    m_sax.comment = OnComment;
    m_sax.processingInstruction = OnProcessingInstruction;
    m_sax.internalSubset = OnDocumentType;
    m_sax.serror = OnError;
    // The default SAX2 entity handling, so that internal entities are declared and found
    // (they are kept in a document that holds nothing else).
    m_sax.startDocument = xmlSAX2StartDocument;
    m_sax.entityDecl = xmlSAX2EntityDecl;
    m_sax.getEntity = xmlSAX2GetEntity;
    m_sax.getParameterEntity = xmlSAX2GetParameterEntity;
    m_sax.reference = OnReference;
  }

  xmlSAXHandler* Sax() { return &m_sax; }
  void Attach(xmlParserCtxt* context) { m_context = context; }
  bool Stopped() const noexcept { return m_stopped; }
  const char* StopReason() const noexcept { return m_stopReason; }
  bool Failed() const noexcept { return m_failed; }
  int ErrorLine() const noexcept { return m_line; }
  int ErrorColumn() const noexcept { return m_column; }
  const std::string& ErrorText() const noexcept { return m_errorText; }

  void StartDocument() {
    Guard([&] { m_handler.StartDocument(); });
  }
  void EndDocument() {
    Guard([&] {
      FlushText();
      m_handler.EndDocument();
    });
  }
  void FatalError() {
    Guard([&] {
      FlushText();
      m_handler.FatalError(m_empty, m_systemId, m_line, m_column);
    });
  }
  // An external entity that was asked for and refused.
  void Refused(const char* publicId, const char* systemId) {
    Guard([&] {
      FlushText();
      m_first.assignUTF8(publicId, publicId == nullptr ? 0 : std::strlen(publicId));
      m_second.assignUTF8(systemId, systemId == nullptr ? 0 : std::strlen(systemId));
      int line = m_context != nullptr ? xmlSAX2GetLineNumber(m_context) : 0;
      int column = m_context != nullptr ? xmlSAX2GetColumnNumber(m_context) : 0;
      m_handler.Warning(m_first, m_second, line, column);
    });
  }

 private:
  static Libxml2Run& From(void* data) {
    auto* context = static_cast<xmlParserCtxt*>(data);
    return *static_cast<Libxml2Run*>(context->_private);
  }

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
    if (m_context != nullptr) xmlStopParser(m_context);
  }

  void FlushText() {
    if (!m_hasText) return;
    m_hasText = false;
    m_handler.Characters(m_text);
  }

  // "prefix:local", or the local name alone.
  void Qualified(const xmlChar* prefix, const xmlChar* local, TORVString& out) {
    m_qualified.clear();
    if (prefix != nullptr) {
      m_qualified += Chars(prefix);
      m_qualified += ':';
    }
    m_qualified += Chars(local);
    out.assignUTF8(m_qualified.data(), m_qualified.size());
  }

  static void OnStartElement(void* data, const xmlChar* local, const xmlChar* prefix, const xmlChar*,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaulted,
                             const xmlChar** attributes) {
    Libxml2Run& run = From(data);
    run.Guard([&] {
      run.FlushText();
      if (run.m_attributes.GetCount() != 0) run.m_attributes.Clear();
      for (int i = 0; i < namespaceCount; ++i) {  // declarations, as written on the tag
        const xmlChar* declared = namespaces[2 * i];
        run.Qualified(declared != nullptr ? reinterpret_cast<const xmlChar*>("xmlns") : nullptr,
                      declared != nullptr ? declared : reinterpret_cast<const xmlChar*>("xmlns"), run.m_first);
        Decode(namespaces[2 * i + 1], run.m_second);
        run.m_attributes.Add(run.m_first, run.m_second);
      }
      for (int i = 0; i < attributeCount - defaulted; ++i) {  // only what the tag says
        const xmlChar** attribute = attributes + 5 * i;
        run.Qualified(attribute[1], attribute[0], run.m_first);
        run.m_second.assignUTF8(Chars(attribute[3]), static_cast<std::size_t>(attribute[4] - attribute[3]));
        run.m_attributes.Add(run.m_first, run.m_second);
      }
      run.Qualified(prefix, local, run.m_name);
      run.m_handler.StartElement(run.m_name, run.m_attributes);
    });
  }

  static void OnEndElement(void* data, const xmlChar* local, const xmlChar* prefix, const xmlChar*) {
    Libxml2Run& run = From(data);
    run.Guard([&] {
      run.FlushText();
      run.Qualified(prefix, local, run.m_name);
      run.m_handler.EndElement(run.m_name);
    });
  }

  static void OnCharacters(void* data, const xmlChar* text, int length) {
    Libxml2Run& run = From(data);
    run.Guard([&] {
      if (!run.m_hasText) {
        run.m_text.assignUTF8(Chars(text), static_cast<std::size_t>(length));
        run.m_hasText = true;
        return;
      }
      run.m_piece.assignUTF8(Chars(text), static_cast<std::size_t>(length));
      run.m_text += run.m_piece;
    });
  }

  static void OnComment(void* data, const xmlChar* text) {
    Libxml2Run& run = From(data);
    run.Guard([&] {
      run.FlushText();
      Decode(text, run.m_first);
      run.m_handler.Comment(run.m_first);
    });
  }

  static void OnProcessingInstruction(void* data, const xmlChar* target, const xmlChar* text) {
    Libxml2Run& run = From(data);
    run.Guard([&] {
      run.FlushText();
      Decode(target, run.m_first);
      Decode(text, run.m_second);
      run.m_handler.ProcessingInstruction(run.m_first, run.m_second);
    });
  }

  static void OnDocumentType(void* data, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId) {
    Libxml2Run& run = From(data);
    xmlSAX2InternalSubset(data, name, publicId, systemId);
    run.Guard([&] {
      Decode(name, run.m_first);
      Decode(publicId, run.m_second);
      Decode(systemId, run.m_third);
      run.m_handler.DocumentType(run.m_first, run.m_second, run.m_third);
    });
  }

  // An entity reference libxml2 leaves unexpanded: its declaration was never read.
  static void OnReference(void* data, const xmlChar* name) {
    Libxml2Run& run = From(data);
    run.Guard([&] {
      run.FlushText();
      Decode(name, run.m_first);
      run.m_handler.SkippedEntity(run.m_first);
    });
  }

  static void OnError(void* data, xmlErrorPtr error) {
    if (error == nullptr || error->level < XML_ERR_FATAL) return;
    auto* context = static_cast<xmlParserCtxt*>(data);
    if (context == nullptr || context->_private == nullptr) return;
    Libxml2Run& run = *static_cast<Libxml2Run*>(context->_private);
    if (run.m_failed) return;
    run.m_failed = true;
    run.m_line = error->line;
    run.m_column = error->int2;
    run.m_errorText = error->message != nullptr ? error->message : "not well-formed";
    while (!run.m_errorText.empty() && run.m_errorText.back() == '\n') run.m_errorText.pop_back();
  }

  TORVAbstractSAXHandler& m_handler;
  const TORVString m_systemId;
  const TORVString m_empty;
  xmlSAXHandler m_sax;
  xmlParserCtxt* m_context = nullptr;
  TORVString m_name;
  TORVString m_first;
  TORVString m_second;
  TORVString m_third;
  TORVString m_text;
  TORVString m_piece;
  bool m_hasText = false;
  std::string m_qualified;
  TORVHashMap<TORVString> m_attributes{12, false};
  bool m_stopped = false;
  const char* m_stopReason = "";
  bool m_failed = false;
  int m_line = 0;
  int m_column = 0;
  std::string m_errorText;
};

// Nothing outside the file is read: the reference is reported and left empty.
xmlParserInputPtr RefuseExternal(const char* url, const char* publicId, xmlParserCtxtPtr context) {
  if (t_run != nullptr) t_run->Refused(publicId, url);
  (void)context;
  return nullptr;
}

constexpr int kOptions = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;

TORVResult ParseOpenFile(TORVAbstractSAXHandler& handler, std::FILE* file, const TORVString& systemId,
                         const char* shown, std::size_t blockSize) {
  static const bool initialised = [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternal);
    return true;
  }();
  (void)initialised;
  std::string block(blockSize > (1u << 30) ? (1u << 30) : blockSize, '\0');
  std::size_t got = std::fread(&block[0], 1, block.size(), file);
  if (std::ferror(file)) {
    TORVError::Printf("Cannot read the XML file %s: %s\n", shown, std::strerror(errno));
    return TORV_E_NOTDONE;
  }
  Libxml2Run run(handler, systemId);
  t_run = &run;
  run.StartDocument();
  std::string path = systemId.toUTF8();
  // The first bytes stay with the parser until it has seen enough to tell the encoding.
  ContextHandle context(xmlCreatePushParserCtxt(run.Sax(), nullptr, nullptr, 0, path.c_str()));
  if (context == nullptr) {
    t_run = nullptr;
    TORVError::Printf("XML parsing of %s failed: memory exhausted\n", shown);
    return TORV_E_NOTDONE;
  }
  context->_private = &run;
  run.Attach(context.get());
  xmlCtxtUseOptions(context.get(), kOptions);
  bool last = got < block.size();
  for (;;) {
    if (xmlParseChunk(context.get(), block.data(), static_cast<int>(got), last ? 1 : 0) != 0 || run.Failed() ||
        run.Stopped())
      break;
    if (last) break;
    got = std::fread(&block[0], 1, block.size(), file);
    if (std::ferror(file)) {
      t_run = nullptr;
      TORVError::Printf("Cannot read the XML file %s: %s\n", shown, std::strerror(errno));
      return TORV_E_NOTDONE;
    }
    last = got < block.size();
  }
  t_run = nullptr;
  if (run.Stopped()) {
    TORVError::Printf("XML parsing of %s stopped: %s\n", shown, run.StopReason());
    return TORV_E_NOTDONE;
  }
  if (!run.Failed() && context->wellFormed) {
    run.EndDocument();
    return run.Stopped() ? TORV_E_NOTDONE : TORV_S_OK;
  }
  run.FatalError();
  TORVError::Printf("XML file %s is not well-formed at line %d, column %d: %s\n", shown, run.ErrorLine(),
                    run.ErrorColumn(), run.ErrorText().c_str());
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

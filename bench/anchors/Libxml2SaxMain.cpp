// anchor-libxml2-sax: one libxml2 SAX2 pass counting elements, fed in 64 KiB blocks.
// Deep nesting needs XML_PARSE_HUGE; nothing is loaded from the network or from
// external entities, and entities are not substituted.
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstdio>
#include <cstring>

#include "BenchInputFile.h"

namespace {
const char kProgram[] = "anchor-libxml2-sax";

struct Counts {
  unsigned long long elements = 0;
  unsigned long long textBytes = 0;
  bool failed = false;
};

void OnStart(void* data, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
             const xmlChar**) {
  ++static_cast<Counts*>(data)->elements;
}
void OnEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
// Counts bytes of the parser's UTF-8 text, not characters; blanks and line ends between elements
// count too when they are reported here.
void OnText(void* data, const xmlChar*, int length) {
  static_cast<Counts*>(data)->textBytes += static_cast<unsigned long long>(length);
}
void OnError(void* data, xmlErrorPtr error) {
  // Warnings are passed over; errors and fatal errors both end the run as failed.
  if (error == nullptr || error->level < XML_ERR_ERROR) return;
  static_cast<Counts*>(data)->failed = true;
  // libxml2's messages bring their own line end, so the format has none and the fallback text adds
  // it.
  std::fprintf(stderr, "%s: %s:%d:%d: %s", kProgram, error->file != nullptr ? error->file : "", error->line,
               error->int2, error->message != nullptr ? error->message : "error\n");
}

xmlParserInputPtr RefuseEntity(const char* url, const char*, xmlParserCtxtPtr) {
  std::fprintf(stderr, "%s: refused to load %s\n", kProgram, url != nullptr ? url : "an external entity");
  return nullptr;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", kProgram);
    return 2;
  }
  BenchInputFile file(argv[1], kProgram);
  if (!file.Ok()) return 1;
  LIBXML_TEST_VERSION
  xmlSetExternalEntityLoader(RefuseEntity);
  xmlSAXHandler sax;
  // Callbacks left null are not called, so no document tree is built.
  std::memset(&sax, 0, sizeof(sax));
  // Without this mark libxml2 ignores the namespace-aware element callbacks and serror.
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = OnStart;
  sax.endElementNs = OnEnd;
  sax.characters = OnText;
  sax.serror = OnError;
  Counts counts;
  static char block[kBenchBlockSize];
  std::size_t got = file.Read(block, sizeof(block));
  // The first block is handed over here but not parsed yet, so the options set next still apply to
  // it. A file of 100,000 bytes read in full blocks gives 65,536 bytes here and 34,464 in the
  // loop.
  xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&sax, &counts, block, static_cast<int>(got), argv[1]);
  if (context == nullptr) return 1;
  xmlCtxtUseOptions(context, XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_NOCDATA);
  while (got > 0 && !counts.failed) {
    got = file.Read(block, sizeof(block));
    if (xmlParseChunk(context, block, static_cast<int>(got), 0) != 0) counts.failed = true;
  }
  // The terminating call makes libxml2 check that the document is complete.
  if (!counts.failed && xmlParseChunk(context, nullptr, 0, 1) != 0) counts.failed = true;
  // A read error ends the loop just as the end of the file does, so file.Ok() has to be asked
  // again.
  bool ok = file.Ok() && !counts.failed && context->wellFormed;
  xmlFreeParserCtxt(context);
  xmlCleanupParser();
  if (!ok) return 1;
  std::printf("%s elements=%llu text_bytes=%llu\n", kProgram, counts.elements, counts.textBytes);
  return 0;
}

// anchor-expat: one libexpat pass with empty handlers over a file, fed in 64 KiB
// blocks straight into expat's own buffer; the floor for any SAX reader.
#include <expat.h>

#include <cstdio>

#include "BenchInputFile.h"

namespace {
const char kProgram[] = "anchor-expat";

// Although they do nothing, registering these makes expat prepare names, attributes and text and
// call out for each of them.
void XMLCALL OnStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL OnEnd(void*, const XML_Char*) {}
void XMLCALL OnText(void*, const XML_Char*, int) {}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", kProgram);
    return 2;
  }
  BenchInputFile file(argv[1], kProgram);
  if (!file.Ok()) return 1;
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) {
    std::fprintf(stderr, "%s: out of memory\n", kProgram);
    return 1;
  }
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  unsigned long long bytes = 0;
  bool ok = true;
  while (ok) {
    // The buffer belongs to the parser and has to be requested anew before each read;
    // XML_ParseBuffer() then consumes what was put there.
    void* block = XML_GetBuffer(parser, static_cast<int>(kBenchBlockSize));
    if (block == nullptr) {
      ok = false;
      break;
    }
    std::size_t got = file.Read(block, kBenchBlockSize);
    // A failed read also returns 0, so this test must come before 0 is taken as the end of the
    // file.
    if (!file.Ok()) {
      ok = false;
      break;
    }
    bytes += got;
    // The empty last block is still passed on, marked as final; only then can expat report a
    // document that stops too early.
    if (XML_ParseBuffer(parser, static_cast<int>(got), got == 0) != XML_STATUS_OK) {
      std::fprintf(stderr, "%s: %s:%lu:%lu: %s\n", kProgram, argv[1], XML_GetCurrentLineNumber(parser),
                   XML_GetCurrentColumnNumber(parser), XML_ErrorString(XML_GetErrorCode(parser)));
      ok = false;
    }
    if (got == 0) break;
  }
  // Has to be read before the parser is freed.
  unsigned long lines = XML_GetCurrentLineNumber(parser);
  XML_ParserFree(parser);
  if (!ok) return 1;
  std::printf("%s bytes=%llu lines=%lu\n", kProgram, bytes, lines);
  return 0;
}

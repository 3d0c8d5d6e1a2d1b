// anchor-libxml2-write: writes the same structure with libxml2's text writer.
#include <libxml/parser.h>

#include <cstdio>

#include "BenchCommandLine.h"
#include "BenchStructure.h"
#include "BenchXmlWriterSink.h"

int main(int argc, char** argv) {
  const char kProgram[] = "anchor-libxml2-write";
  BenchCommandLine line;
  // A missing output name or "-" is refused even when parsing succeeds; the usage text then falls
  // back to its own message if line.error is empty.
  if (!line.Parse(argc, argv, false) || line.out.empty() || line.out == "-") {
    std::fprintf(stderr, "%s: %s\nusage: %s --children N [--seed S] [--deep] --out FILE\n", kProgram,
                 line.error.empty() ? "--out FILE is needed" : line.error.c_str(), kProgram);
    return 2;
  }
  LIBXML_TEST_VERSION
  BenchStructure structure(line.options);
  // The constructor reports nothing when the file cannot be created; the sink keeps that failure
  // for Finish() to return.
  BenchXmlWriterSink sink(line.out.c_str());
  bool written = structure.Write(sink);
  xmlCleanupParser();
  if (!written) {
    std::fprintf(stderr, "%s: writing %s failed\n", kProgram, line.out.c_str());
    return 1;
  }
  std::printf("%s children=%llu\n", kProgram, static_cast<unsigned long long>(line.options.children));
  return 0;
}

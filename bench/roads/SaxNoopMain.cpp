// bench-sax-noop: our SAX driver over a file with a handler that does nothing, the
// price of the driver alone (decoding, attribute maps, text joining) above the engine.
// `--threads 1|2` forces the driver's road, `--road fast` lets it try its fast road;
// without them the driver chooses.
#include <stdlib.h>

#include <cstdio>
#include <cstring>

#include "BenchRoadSupport.h"
#include "platform/xmltk/TORVXMLSAXDriver.h"

namespace {
const char* ProgramName(const char* invoked) {
  const char* slash = std::strrchr(invoked, '/');
  return slash != nullptr ? slash + 1 : invoked;
}

// Counts what it is given, so that the pass cannot be optimised away and two engines
// can be seen to deliver the same; does nothing else.
class NoopHandler : public TORVAbstractSAXHandler {
 public:
  TORVResult StartElement(const TORVString&, TORVHashMap<TORVString>& attributes) override {
    ++elements;
    this->attributes += static_cast<unsigned long long>(attributes.GetCount());
    return TORV_S_OK;
  }
  TORVResult Characters(const TORVString& text) override {
    units += static_cast<unsigned long long>(text.length());
    return TORV_S_OK;
  }
  unsigned long long elements = 0;
  unsigned long long attributes = 0;
  unsigned long long units = 0;
};
}  // namespace

int main(int argc, char** argv) {
  const char* kProgram = ProgramName(argc > 0 ? argv[0] : "bench-sax-noop");
  if (argc >= 4 && std::strcmp(argv[1], "--road") == 0 &&
      (std::strcmp(argv[2], "fast") == 0 || std::strcmp(argv[2], "fast1") == 0 ||
       std::strcmp(argv[2], "fast2") == 0 || std::strcmp(argv[2], "expat") == 0)) {
    setenv("TORVEBOM_SAX_ROAD", argv[2], 1);
    argv += 2;
    argc -= 2;
  }
  int threads = 0;
  if (argc == 4 && std::strcmp(argv[1], "--threads") == 0 &&
      (std::strcmp(argv[2], "1") == 0 || std::strcmp(argv[2], "2") == 0)) {
    threads = argv[2][0] - '0';
    argv += 2;
    argc -= 2;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [--road fast|fast1|fast2|expat] [--threads 1|2] FILE\n", kProgram);
    return 2;
  }
  BenchQuietMessages messages;
  NoopHandler handler;
  TORVXMLSAXDriver driver(&handler);
  driver.SetReadThreads(threads);
  TORVFilePath path{TORVString(argv[1])};
  TORVResult result = driver.Parse(path);
  if (result.IsFailure() || messages.GetErrorCount() != 0) {
    std::fprintf(stderr, "%s: %s: %s", kProgram, argv[1], messages.GetFirstError());
    return 1;
  }
  std::printf("%s elements=%llu attributes=%llu text_units=%llu threads=%d\n", kProgram, handler.elements,
              handler.attributes, handler.units, driver.GetReadThreadsUsed());
  return 0;
}

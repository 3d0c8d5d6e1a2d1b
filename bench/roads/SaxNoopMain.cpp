// bench-sax-noop: our SAX driver over a file with a handler that does nothing, the
// price of the driver alone (decoding, attribute maps, text joining) above the engine.
#include <cstdio>

#include "BenchRoadSupport.h"
#include "platform/xmltk/TORVXMLSAXDriver.h"

namespace {
const char kProgram[] = "bench-sax-noop";

// Counts the elements so that the pass cannot be optimised away; does nothing else.
class NoopHandler : public TORVAbstractSAXHandler {
 public:
  TORVResult StartElement(const TORVString&, TORVHashMap<TORVString>&) override {
    ++elements;
    return TORV_S_OK;
  }
  unsigned long long elements = 0;
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", kProgram);
    return 2;
  }
  BenchQuietMessages messages;
  NoopHandler handler;
  TORVXMLSAXDriver driver(&handler);
  TORVFilePath path{TORVString(argv[1])};
  TORVResult result = driver.Parse(path);
  if (result.IsFailure() || messages.GetErrorCount() != 0) {
    std::fprintf(stderr, "%s: %s: %s", kProgram, argv[1], messages.GetFirstError());
    return 1;
  }
  std::printf("%s elements=%llu\n", kProgram, handler.elements);
  return 0;
}

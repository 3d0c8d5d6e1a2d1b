// fault_plugin_probe import|export: asks a new document for its representation
// plug-ins and prints one line per request, "<library> 0x<result> <rep or null>",
// then the messages; exits 0 when every request answered.
#include <cstdio>
#include <string>

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "platform/base/TORVMessages.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "platform/calyx/TORVImportRepresentation.h"

namespace {
// Asks one new document for its import or export representations and prints each result code and
// whether an object came back. Messages sent meanwhile go through the sink to the same standard
// output, where the caller can search them. The sink is set before the document is created and
// removed after its release.
class Print : public TORVMessageSink {
 public:
  void Receive(TORVMessageKind kind, const char* text) override {
    std::printf("%s: %s", TORVMessages::KindName(kind), text);
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string what = argv[1];
  Print print;
  TORVMessages::SetSink(&print);
  TORVDocument* created = nullptr;
  // Only the word import selects the reading document; another word takes the writing one and the
  // export branch below.
  if (what == "import" ? TORVEBOMReaderCreateDocument(&created) != 0 : TORVEBOMWriterCreateDocument(&created) != 0)
    return 2;
  auto* document = static_cast<TORVEBOMDocument*>(created);
  document->RaiseReference();
  if (what == "import") {
    TORVRepType type(TORVString(u"Assembly"));
    TORVImportRepresentation* rep = nullptr;
    TORVResult result = document->GetKestrelImportRep(type, rep);
    std::printf("import 0x%x %s\n", static_cast<unsigned>(result.GetCode()), rep != nullptr ? "rep" : "null");
    // The caller owns the representation, and deleting null after a failed request does nothing.
    delete rep;
  } else {
    TORVRepType types[] = {TORVRepType(TORVString(u"Assembly")), TORVRepType(TORVString(u"Header"))};
    for (TORVRepType& type : types) {
      TORVExportRepresentation* rep = nullptr;
      TORVResult result = document->GetKestrelExportRep(type, rep);
      std::printf("export 0x%x %s\n", static_cast<unsigned>(result.GetCode()), rep != nullptr ? "rep" : "null");
      delete rep;
    }
  }
  document->LowerReference();
  // print is local to main, so it must be unregistered before it goes out of scope, but after the
  // release, whose messages it can still receive.
  TORVMessages::SetSink(nullptr);
  return 0;
}

// The whole reading road on arbitrary bytes: a file of them goes through a reading
// document's DoLoadHeader, DoLoad and GetEBOMObject; the model is walked once
// (without recursion, as the library does) and freed with the document. Every other
// input (as its bytes decide) is read on the SAX driver's two-thread road.
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "platform/base/TORVFile.h"
#include "registry/TORVEBOMObject.h"

namespace {

// Reads every value a translation would read, so that the sanitizers see every child.
void Walk(TORVEBOMObject& model) {
  TORVEBOMDocumentObjectHandle root;
  model.GetRootDocument(root);
  if (!root.IsValid()) return;
  TORVEBOMChildObjectHandle assembly;
  root->GetRootAssembly(assembly);
  std::vector<TORVEBOMChildObjectHandle> open;
  if (assembly.IsValid()) open.push_back(assembly);
  while (!open.empty()) {
    TORVEBOMChildObjectHandle child = open.back();
    open.pop_back();
    TORVString text;
    child->GetName(text);
    child->GetRefLinkId(text);
    double transform[12];
    child->GetTransform(transform);
    double colour[4];
    child->GetColor(colour);
    TORVEBOMDocumentObjectHandle document;
    child->GetDocument(document);
    if (document.IsValid()) document->GetFilePath(text);
    int count = 0;
    child->GetChildCount(count);
    for (int i = 0; i < count; ++i) {
      TORVEBOMChildObjectHandle next;
      child->GetChild(i, next);
      if (next.IsValid()) open.push_back(next);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietMessages::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const std::string path = fuzzsupport::ScratchFile("read.xml");
  fuzzsupport::WriteBytes(path, bytes, size);
  setenv("TORVEBOM_READ_THREADS", fuzzsupport::Choice(bytes, size) % 2 == 0 ? "1" : "2", 1);
  TORVDocument* created = nullptr;
  if (TORVEBOMReaderCreateDocument(&created) != 0 || created == nullptr) fuzzsupport::Finding("no document", path);
  auto* document = static_cast<TORVEBOMDocument*>(created);
  document->RaiseReference();
  document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(fuzzsupport::Text(path)))));
  document->DoLoadHeader();
  document->DoLoad();
  TORVEBOMObject* model = nullptr;
  if (document->GetEBOMObject(model) == 0 && model != nullptr) Walk(*model);
  document->LowerReference();  // deletes the model with the document
  return 0;
}

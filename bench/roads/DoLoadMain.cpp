// bench-doload: the reading road as a host takes it: a document from the exported
// factory, the file handed over, DoLoad (parse, build the model, resolve the links),
// the model taken and its children counted, then the document released, which frees
// the model. Freeing is part of the time, as it is for a host. `--threads 1|2` forces
// the SAX driver's road (through TORVEBOM_READ_THREADS), `--road fast` lets it try its
// fast road (TORVEBOM_SAX_ROAD); without them the driver chooses.
// With --phases it also prints the wall time of each step to stderr, to tell where
// time per child grows.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "BenchRoadSupport.h"
#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "platform/base/TORVFile.h"
#include "registry/TORVEBOMObject.h"

namespace {
const char kProgram[] = "bench-doload";

// Every child below the root assembly, counted with an explicit stack.
unsigned long long CountChildren(TORVEBOMObject& model) {
  TORVEBOMDocumentObjectHandle root;
  if (model.GetRootDocument(root).IsFailure()) return 0;
  TORVEBOMChildObjectHandle top;
  root->GetRootAssembly(top);
  if (!top.IsValid()) return 0;
  unsigned long long count = 0;
  TORVDynamicArray<TORVEBOMChildObject*> pending;
  pending.Add(top);
  TORVEBOMChildObject* node = nullptr;
  while (pending.PopBack(node)) {
    int children = 0;
    node->GetChildCount(children);
    for (int i = 0; i < children; ++i) {
      TORVEBOMChildObjectHandle child;
      node->GetChild(i, child);
      ++count;
      pending.Add(child);  // held by its parent for the whole walk
    }
  }
  return count;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--road") == 0 &&
      (std::strcmp(argv[2], "fast") == 0 || std::strcmp(argv[2], "fast1") == 0 ||
       std::strcmp(argv[2], "fast2") == 0 || std::strcmp(argv[2], "expat") == 0)) {
    setenv("TORVEBOM_SAX_ROAD", argv[2], 1);
    argv += 2;
    argc -= 2;
  }
  if (argc >= 4 && std::strcmp(argv[1], "--threads") == 0 &&
      (std::strcmp(argv[2], "1") == 0 || std::strcmp(argv[2], "2") == 0)) {
    setenv("TORVEBOM_READ_THREADS", argv[2], 1);
    argv += 2;
    argc -= 2;
  }
  const bool phases = argc == 3 && std::strcmp(argv[1], "--phases") == 0;
  if (argc != 2 && !phases) {
    std::fprintf(stderr, "usage: %s [--road fast|fast1|fast2|expat] [--threads 1|2] [--phases] FILE\n", kProgram);
    return 2;
  }
  const char* path = argv[argc - 1];
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
  };
  BenchQuietMessages messages;
  TORVEBOMInitialize();
  TORVDocument* created = nullptr;
  if (TORVEBOMReaderCreateDocument(&created) != TORV_S_OK || created == nullptr) {
    std::fprintf(stderr, "%s: no reading document\n", kProgram);
    return 1;
  }
  created->RaiseReference();
  auto* document = static_cast<TORVEBOMDocument*>(created);
  document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(TORVString(path)))));
  const Clock::time_point start = Clock::now();
  TORVResult loaded = document->DoLoad();
  const Clock::time_point loadedAt = Clock::now();
  TORVEBOMObject* model = nullptr;
  document->GetEBOMObject(model);
  unsigned long long children = model != nullptr ? CountChildren(*model) : 0;
  const Clock::time_point countedAt = Clock::now();
  document->LowerReference();  // the last handle: the document and its model go
  TORVEBOMFinalize();
  const Clock::time_point freedAt = Clock::now();
  if (phases) {
    // Also the steady clock at each step's start, to cut a profile recorded on that
    // clock (perf record -k CLOCK_MONOTONIC) into the steps.
    auto at = [&seconds](Clock::time_point t) { return seconds(Clock::time_point(), t); };
    std::fprintf(stderr, "%s phases load_s=%.3f count_s=%.3f free_s=%.3f clock_at=%.6f,%.6f,%.6f,%.6f\n", kProgram,
                 seconds(start, loadedAt), seconds(loadedAt, countedAt), seconds(countedAt, freedAt), at(start),
                 at(loadedAt), at(countedAt), at(freedAt));
  }
  if (loaded.IsFailure() || model == nullptr || messages.GetErrorCount() != 0) {
    std::fprintf(stderr, "%s: loading %s failed: %s", kProgram, path, messages.GetFirstError());
    return 1;
  }
  std::printf("%s children=%llu\n", kProgram, children);
  return 0;
}

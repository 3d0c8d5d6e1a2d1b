// bench-writer: the generator's structure written through our writer (TORVXMLWriteUtil),
// for the same options the same bytes as ebom-generate.
#include <cstdio>

#include "BenchCommandLine.h"
#include "BenchRoadSupport.h"
#include "BenchStructure.h"
#include "BenchWriteUtilSink.h"
#include "platform/base/TORVFilePath.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {
const char kProgram[] = "bench-writer";

void Usage() {
  std::fprintf(stderr,
               "usage: %s --children N [--seed S] [--deep] --out FILE\n"
               "  writes the structure ebom-generate writes for the same options, through\n"
               "  TORVXMLWriteUtil\n",
               kProgram);
}
}  // namespace

// Exit code 2 means the command line was not usable, 1 that the file could not be opened or
// written, 0 that it was written.
int main(int argc, char** argv) {
  BenchCommandLine line;
  if (!line.Parse(argc, argv, false)) {
    std::fprintf(stderr, "%s: %s\n", kProgram, line.error.c_str());
    Usage();
    return 2;
  }
  if (line.out.empty() || line.out == "-") {
    std::fprintf(stderr, "%s: the writer writes files only: give --out FILE\n", kProgram);
    Usage();
    return 2;
  }
  // Installed before the writer exists and, as locals go in reverse order, removed only after the
  // writer is destroyed, so messages from its whole life are kept off the terminal.
  BenchQuietMessages messages;
  TORVXMLWriteUtil writer;
  // OpenFile answers 1 on success; anything else ends the run here, since the sink needs an open
  // file.
  if (writer.OpenFile(TORVFilePath(TORVString(line.out.c_str()))) != 1) {
    std::fprintf(stderr, "%s: cannot write %s\n", kProgram, line.out.c_str());
    return 1;
  }
  BenchStructure structure(line.options);
  BenchWriteUtilSink sink(writer);
  if (!structure.Write(sink)) {
    std::fprintf(stderr, "%s: writing %s failed (error %d)\n", kProgram, line.out.c_str(),
                 writer.GetWriteErrorNumber());
    return 1;
  }
  return 0;
}

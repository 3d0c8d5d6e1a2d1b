// anchor-fprintf-write: writes the generator's text for the same options with plain
// fprintf; the floor for our writer.
#include <cstdio>

#include "BenchCommandLine.h"
#include "BenchFprintfSink.h"
#include "BenchStructure.h"

int main(int argc, char** argv) {
  const char kProgram[] = "anchor-fprintf-write";
  BenchCommandLine line;
  if (!line.Parse(argc, argv, false)) {
    std::fprintf(stderr, "%s: %s\nusage: %s --children N [--seed S] [--deep] [--out FILE]\n", kProgram,
                 line.error.c_str(), kProgram);
    return 2;
  }
  std::FILE* out = BenchOpenOutput(line.out, kProgram);
  if (out == nullptr) return 1;
  BenchStructure structure(line.options);
  BenchFprintfSink sink(out);
  bool written = structure.Write(sink);
  if (!BenchCloseOutput(out, line.out, kProgram) || !written) return 1;
  if (out != stdout)
    std::printf("%s children=%llu\n", kProgram, static_cast<unsigned long long>(line.options.children));
  return 0;
}

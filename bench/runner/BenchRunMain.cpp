// bench-run: runs one command and prints its wall time and peak RSS as one line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRunner.h"

namespace {
void Usage() {
  std::fprintf(stderr,
               "usage: bench-run [--result FILE] [--stdout FILE] -- COMMAND [ARG...]\n"
               "  runs COMMAND once and prints 'bench-run wall_s=... user_s=... sys_s=...\n"
               "  maxrss_kib=... exit=... signal=...' (to FILE with --result, appended);\n"
               "  --stdout FILE sends the command's standard output to FILE.\n"
               "  The exit code is the command's (128+signal when killed, 127 when it\n"
               "  could not be started).\n");
}
}  // namespace

int main(int argc, char** argv) {
  std::string resultPath, stdoutPath;
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      // Step past the separator, so that i is the command's first word and its own options are not
      // read here.
      ++i;
      break;
    }
    // An option as the last word has no value and falls through to the usage text. The third
    // character tells the two apart, 'r' in --result and 's' in --stdout; a repeated option
    // overwrites the earlier value.
    if ((std::strcmp(argv[i], "--result") == 0 || std::strcmp(argv[i], "--stdout") == 0) && i + 1 < argc) {
      (argv[i][2] == 'r' ? resultPath : stdoutPath) = argv[i + 1];
      ++i;
      continue;
    }
    Usage();
    return 2;
  }
  if (i >= argc) {
    Usage();
    return 2;
  }
  std::vector<std::string> command(argv + i, argv + argc);
  BenchMeasurement measurement;
  // A command that could not start still gets its result line, with exit=127.
  if (!BenchRunCommand(command, stdoutPath, measurement))
    std::fprintf(stderr, "bench-run: %s\n", measurement.error.c_str());
  std::string line = BenchFormatMeasurement(measurement) + "\n";
  std::FILE* out = resultPath.empty() ? stdout : std::fopen(resultPath.c_str(), "a");
  bool written = out != nullptr && std::fputs(line.c_str(), out) >= 0;
  // Buffered output can fail as late as the flush or the close, so both count; stdout is flushed
  // but left open.
  if (out != nullptr && std::fflush(out) != 0) written = false;
  if (out != nullptr && out != stdout && std::fclose(out) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "bench-run: cannot write the result to %s\n",
                 resultPath.empty() ? "standard output" : resultPath.c_str());
    return 125;
  }
  // As a shell does: a command ended by signal 9 gives 137.
  if (measurement.signal != 0) return 128 + measurement.signal;
  return measurement.exitCode;
}

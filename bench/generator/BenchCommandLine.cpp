/*
 * Turns the argument vector into benchmark options and an output choice, then opens and closes
 * that output. Parse runs first and stops at the first bad argument, leaving the reason in error.
 * The path it stores goes to BenchOpenOutput, and the stream from there goes to BenchCloseOutput
 * with the same path, so both treat an empty name or - as standard output.
 */
#include "BenchCommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool ParseCount(const char* text, std::uint64_t& value) {
  // The digit test comes first because strtoull would skip spaces and accept a sign, turning -1
  // into a huge number; 12x fails on the end pointer and overflow on errno.
  if (text == nullptr || *text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long parsed = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  value = parsed;
  return true;
}
}  // namespace

bool BenchCommandLine::Parse(int argc, char** argv, bool allowPartFiles) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--deep") {
      options.deep = true;
    } else if (arg == "--part-files" && allowPartFiles) {
      partFiles = true;
    } else if (arg == "--children" || arg == "--seed") {
      std::uint64_t number = 0;
      if (!ParseCount(value, number)) {
        error = arg + " needs a whole number of 0 or more";
        return false;
      }
      (arg == "--children" ? options.children : options.seed) = number;
      ++i;
    } else if (arg == "--out") {
      if (value == nullptr) {
        error = "--out needs a file name";
        return false;
      }
      out = value;
      ++i;
    } else {
      error = "unknown argument '" + arg + "'";
      return false;
    }
  }
  // Tested after the loop so that --part-files and --out may come in either order.
  if (partFiles && (out.empty() || out == "-")) {
    error = "--part-files needs --out FILE (the part files go beside it)";
    return false;
  }
  return true;
}

std::FILE* BenchOpenOutput(const std::string& path, const char* program) {
  if (path.empty() || path == "-") return stdout;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::fprintf(stderr, "%s: cannot open %s: %s\n", program, path.c_str(), std::strerror(errno));
  return out;
}

bool BenchCloseOutput(std::FILE* out, const std::string& path, const char* program) {
  const char* name = path.empty() || path == "-" ? "standard output" : path.c_str();
  // The flush brings out buffered write errors even for stdout, which stays open.
  bool ok = std::fflush(out) == 0 && !std::ferror(out);
  if (out != stdout && std::fclose(out) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "%s: writing %s failed: %s\n", program, name, std::strerror(errno));
  return ok;
}

// ebom-generate: writes one benchmark E-BOM file in the writer's exact text form.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "BenchCommandLine.h"
#include "BenchStructure.h"
#include "BenchTextSink.h"

namespace {
const char kProgram[] = "ebom-generate";

void Usage() {
  std::fprintf(stderr,
               "usage: %s --children N [--seed S] [--deep] [--out FILE] [--part-files]\n"
               "  --children N   Child elements in the file (all levels)\n"
               "  --seed S       structure seed (default 1); same seed, same bytes\n"
               "  --deep         one chain N levels deep instead of a product tree\n"
               "  --out FILE     output file (default: standard output)\n"
               "  --part-files   also create the (empty) part files the definitions name,\n"
               "                 beside FILE, so that a reader finds them\n",
               kProgram);
}

// Keeps the trailing slash: "a/b.xml" gives "a/", and a bare "b.xml" gives ".".
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Creates one level only, so the parent must exist. A name that is already there counts as
// success, which lets many part files share a folder.
bool MakeFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// Creates each missing file and its folder; files that exist are left as they are.
bool CreatePartFiles(const BenchStructure& structure, const std::string& out) {
  std::string base = FolderOf(out);
  // FolderOf never returns an empty string here, so back() is valid: "." becomes "./", while "a/"
  // stays as it is.
  if (base.back() != '/') base += '/';
  for (const std::string& relative : structure.PartFilePaths()) {
    std::string path = base + relative;
    std::string folder = FolderOf(path);
    if (!MakeFolder(folder)) {
      std::fprintf(stderr, "%s: cannot create folder %s: %s\n", kProgram, folder.c_str(), std::strerror(errno));
      return false;
    }
    // Append mode creates a missing file but does not cut an existing one to zero length.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr || std::fclose(file) != 0) {
      std::fprintf(stderr, "%s: cannot create %s: %s\n", kProgram, path.c_str(), std::strerror(errno));
      return false;
    }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  BenchCommandLine line;
  // A bad command line ends with 2 and the usage text; failures while writing end with 1.
  if (!line.Parse(argc, argv, true)) {
    std::fprintf(stderr, "%s: %s\n", kProgram, line.error.c_str());
    Usage();
    return 2;
  }
  std::FILE* out = BenchOpenOutput(line.out, kProgram);
  if (out == nullptr) return 1;
  BenchStructure structure(line.options);
  BenchTextSink sink(out);
  bool written = structure.Write(sink);
  // Closed before the result of Write is looked at, so the stream is closed on failure too.
  bool closed = BenchCloseOutput(out, line.out, kProgram);
  if (!written || !closed) return 1;
  // Part files come last, only once the E-BOM file has been written and closed without error.
  if (line.partFiles && !CreatePartFiles(structure, line.out)) return 1;
  return 0;
}

// Writes a structure of a million children with TORVXMLWriteUtil and, in the same run,
// the same text with plain fprintf (the floor for a writer on C streams), then prints
// the ratio of the two. Before timing, both texts are written to files and compared.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/TORVMessages.h"
#include "platform/base/TORVNumFormatter.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {

// Far more than the pool holds, so entries repeat about 244 times in one pass.
constexpr int kChildren = 1000000;
// 50000 / 4096 is a little over 12, so the comparison covers every pool entry, with and without
// colour, several times.
constexpr int kCheckedChildren = 50000;
// Inputs are prepared once and cycled, so the timing holds writing only.
constexpr int kPool = 4096;
// WithFprintf gives its stream this buffer, so that neither road gains from a different block
// size.
constexpr std::size_t kStreamBuffer = 256 * 1024;  // as the writer's own stream

// Holds each input twice, once in the type the writer takes and once for fprintf. Both forms must
// describe the same text, or SameText fails before anything is timed.
struct Child {
  TORVString name;
  TORVString pid;
  TORVString refLink;
  unsigned long argb;
  bool hasColor;
  double transform[12];
  // The same inputs as the fprintf road takes them.
  std::string nameText;
  std::string pidText;
  std::string refLinkText;
  std::string colorText;
  double printed[12];  // after the writer's zero rule
};

std::vector<Child> MakeChildren() {
  // A fixed seed keeps the inputs the same from run to run.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
  std::uniform_real_distribution<double> offset(-2500.0, 2500.0);
  TORVNumFormatter numbers("C");
  std::vector<Child> children(kPool);
  for (int i = 0; i < kPool; ++i) {
    Child& c = children[i];
    // For i = 5 the name is "Part_5.1", the PID "7" and the link "Part_5". None of these texts
    // holds a character that XML needs escaped.
    c.nameText = "Part_" + std::to_string(i) + ".1";
    c.pidText = std::to_string(i + 2);
    c.refLinkText = "Part_" + std::to_string(i);
    c.name = TORVString(c.nameText.c_str());
    c.pid = numbers.FormatInt(i + 2);
    c.refLink = TORVString(c.refLinkText.c_str());
    c.hasColor = i % 3 == 0;
    // Drawn for every child, coloured or not, so changing the share of coloured ones does not
    // shift the random values that follow.
    c.argb = 0xFF000000ul | (static_cast<unsigned long>(random()) & 0xFFFFFFul);
    char color[16];
    // Six digits with leading zeros, as in "#00A0C8" for 0xFF00A0C8; the opacity byte is masked
    // off.
    std::snprintf(color, sizeof(color), "#%06lX", c.argb & 0xFFFFFFul);
    c.colorText = color;
    // Most placements are axis-aligned; a quarter turn about Z, with rounding dust.
    double a = i % 4 == 0 ? angle(random) : 0.0;
    // The first nine values are a rotation about Z, the last three the translation. A braced list
    // is evaluated from left to right, so the draws from random keep a fixed order. Every fifth
    // child gets 1e-17 as its last value, to exercise the zero rule.
    double m[12] = {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1,
                    offset(random), offset(random), i % 5 == 0 ? 1e-17 : offset(random)};
    for (int k = 0; k < 12; ++k) {
      c.transform[k] = m[k];
      // Values this small print as zero in 15 decimals anyway, but a negative one would keep its
      // sign. With a = 0, -sin(a) is -0.0, which printf writes as "-0.000000000000000"; replacing
      // it with 0.0 removes the minus.
      c.printed[k] = std::fabs(m[k]) < 5e-16 ? 0.0 : m[k];
    }
  }
  return children;
}

// Not const: the writer takes transforms as double*.
std::vector<Child>& Children() {
  // Created on the first call. main runs SameText before the benchmarks, so that call falls
  // outside the timing.
  static std::vector<Child> children = MakeChildren();
  return children;
}

// Goes through the writer's calls in document order; each child is opened, given its link and
// transform, and closed before the next. Failures abort, since a figure for a broken file would be
// meaningless.
void WithWriter(const char* path, int count) {
  TORVXMLWriteUtil writer;
  if (writer.OpenFile(TORVFilePath(TORVString(path), false)) != 1) std::abort();
  writer.WriteHeader();
  writer.OpenAssembly(TORVString(u"Machine"), TORVString(u"/cad/machine.asm"), TORVString(u"Machine"),
                      TORV_UNIT_MILLIMETER, TORVString(), false, true, false, 0, false, -1, TORVString(), TORVString());
  std::vector<Child>& children = Children();
  const TORVString empty;
  for (int i = 0; i < count; ++i) {
    // Not const, because the transform is handed on as double*.
    Child& c = children[i % kPool];
    writer.OpenChild(c.name, c.name, true, false, c.hasColor, c.argb, false, false, empty, -1, empty, c.pid, empty);
    writer.WriteInstanceInfo(c.refLink, c.transform);
    writer.CloseChild();
  }
  writer.CloseAssembly();
  writer.CloseRootDocument();
  writer.WriteEnd();
  writer.CloseFile();
  // Asked after CloseFile, so that an error met while closing can still count.
  if (writer.HasWriteError()) std::abort();
}

void WithFprintf(const char* path, int count) {
  std::FILE* file = std::fopen(path, "w+");
  if (file == nullptr) std::abort();
  std::vector<char> buffer(kStreamBuffer);
  // Must come before the first output on the stream. The vector has to outlive the stream, which
  // holds because fclose runs before the function returns.
  std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
  // This text and its four numbers have to equal what the writer puts in its header; a change
  // there must be repeated here or the comparison in SameText fails.
  std::fprintf(file,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!-- Data generated with Calyx %d %d.%d.%d E-Bom XML Generator -->\n"
               "<E-BOM xmlns=\"http://schemas.torvebom.example/Lumen/Schema/E-Bom\"  Version=\"0.2\" "
               "xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\" \n"
               " xsi:schemaLocation=\"http://schemas.torvebom.example/Lumen/Schema/E-BOM.xsd\" >\n",
               2025, 1, 0, 1);
  // Values are inserted without escaping, which works only because the names and paths used
  // contain nothing that needs it.
  std::fprintf(file,
               "<Document Name=\"%s\" Identifier=\"%s\" FilePath=\"%s\" SourceUuid=\"%s\" Type=\"Assembly\">\n"
               "<Exposition Version=\"0.2\">\n<Structure>\n<Root Name=\"%s\" Identifier=\"%s\" Unit=\"%s\">\n",
               "Machine", "/cad/machine.asm", "/cad/machine.asm", "machine.asm", "Machine", "Machine", "MILLIMETER");
  const std::vector<Child>& children = Children();
  for (int i = 0; i < count; ++i) {
    const Child& c = children[i % kPool];
    // The prepared values, not transform, since fprintf knows nothing of the zero rule.
    const double* v = c.printed;
    // Two formats, because a child without colour has no Color attribute at all.
    if (c.hasColor) {
      std::fprintf(file, "\n<Child Name=\"%s\" Identifier=\"%s\" PID=\"%s\" Color=\"%s\">", c.nameText.c_str(),
                   c.nameText.c_str(), c.pidText.c_str(), c.colorText.c_str());
    } else {
      std::fprintf(file, "\n<Child Name=\"%s\" Identifier=\"%s\" PID=\"%s\">", c.nameText.c_str(),
                   c.nameText.c_str(), c.pidText.c_str());
    }
    std::fprintf(file,
                 "\n<Position>\n<V1>%28.15lf</V1>\n<V2>%28.15lf</V2>\n<V3>%28.15lf</V3>\n<V4>%28.15lf</V4>\n"
                 "<V5>%28.15lf</V5>\n<V6>%28.15lf</V6>\n<V7>%28.15lf</V7>\n<V8>%28.15lf</V8>\n<V9>%28.15lf</V9>\n"
                 "<T1>%28.15lf</T1>\n<T2>%28.15lf</T2>\n<T3>%28.15lf</T3></Position>\n<RefLink Id=\"%s\"/>\n</Child>\n",
                 v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], c.refLinkText.c_str());
  }
  std::fprintf(file, "</Root>\n\n</Structure>\n</Exposition>\n</Document>\n</E-BOM>\n");
  // fclose writes out what is still buffered, so its result belongs to the output.
  if (std::fclose(file) != 0) std::abort();
}

void BM_WriterStructure(benchmark::State& state) {
  // The null device takes the bytes, so disk speed stays out of the figure while formatting and
  // stream calls remain in it.
  for (auto _ : state) WithWriter("/dev/null", kChildren);
  state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_WriterStructure)->Unit(benchmark::kMillisecond);

void BM_FprintfStructure(benchmark::State& state) {
  for (auto _ : state) WithFprintf("/dev/null", kChildren);
  state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_FprintfStructure)->Unit(benchmark::kMillisecond);

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Both roads must write the same bytes, or the comparison means nothing.
bool SameText() {
  // An array rather than a pointer to a literal, because mkdtemp replaces the six X characters in
  // place.
  char folder[] = "/tmp/torvebom-writer-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return false;
  std::string writerPath = std::string(folder) + "/writer.xml";
  std::string fprintfPath = std::string(folder) + "/fprintf.xml";
  WithWriter(writerPath.c_str(), kCheckedChildren);
  WithFprintf(fprintfPath.c_str(), kCheckedChildren);
  bool same = ReadAll(writerPath) == ReadAll(fprintfPath);
  // Both files go first, since rmdir removes only an empty folder.
  std::remove(writerPath.c_str());
  std::remove(fprintfPath.c_str());
  ::rmdir(folder);
  return same;
}

// Keeps the real time per iteration of each run for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The base class still prints the usual table; this class only listens in.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Passes over aggregates such as mean and median, which appear when runs are repeated. With
      // repetitions the last single run is the one kept.
      if (run.run_type != Run::RT_Iteration) continue;
      std::string name = run.benchmark_name();
      // rfind with position 0 matches only at the start of the name, so a suffix that the library
      // appends does not matter. Both benchmarks use milliseconds, so the two times can be divided
      // directly.
      if (name.rfind("BM_WriterStructure", 0) == 0) writer = run.GetAdjustedRealTime();
      if (name.rfind("BM_FprintfStructure", 0) == 0) plain = run.GetAdjustedRealTime();
    }
  }
  // Zero means that this benchmark has not reported a time.
  double writer = 0;
  double plain = 0;
};

// The writer logs the locale at every header; the benchmark has no use for it.
class QuietSink : public TORVMessageSink {
 public:
  void Receive(TORVMessageKind, const char*) override {}
};

}  // namespace

int main(int argc, char** argv) {
  // Declared first so that it outlives its registration; the sink is set back to null before main
  // returns.
  QuietSink quiet;
  TORVMessages::SetSink(&quiet);
  // Takes the flags it knows out of argv; whatever is left is reported as an error by the next
  // line.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Runs after the sink is set, as it already uses the writer, and before any timing.
  if (!SameText()) {
    std::cerr << "the writer and fprintf wrote different text\n";
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  TORVMessages::SetSink(nullptr);
  // A filter on the command line can leave out either benchmark; then its time is still 0 and no
  // ratio is printed. The ratio is only shown and does not affect the exit code.
  if (reporter.writer > 0 && reporter.plain > 0)
    std::printf("writer / fprintf time ratio: %.3f (target at most 1.5)\n", reporter.writer / reporter.plain);
  return 0;
}

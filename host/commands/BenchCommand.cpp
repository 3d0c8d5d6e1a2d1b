/*
 * Times one pass of a file through the reading road and reports the figures with the process's
 * peak memory. Run takes the step times from ReadTree and adds the cost of destroying the tree,
 * which it measures itself. Print turns the figures into text or one line of JSON, while Bench
 * also puts a few of them into the command's summary. The command's options live in a shared
 * object that the parser fills before the callback uses it.
 */
#include "host/commands/BenchCommand.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "host/ReadTree.h"
#include "host/commands/CommandRun.h"
#include "host/output/SafeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// This is a high-water mark, not current use. Two readings are equal when the work between them
// stayed below an earlier peak. A failed call gives 0.
long long PeakResidentBytes() {
  struct rusage usage;
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<long long>(usage.ru_maxrss) * 1024;  // kilobytes on this system
}

// Counts in units of 1024 * 1024 bytes: 1572864 gives "1.5 MB".
std::string Megabytes(long long bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

std::string Duration(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}
}  // namespace

BenchResult LoadBenchmark::Run(const std::string& file, const HostOptions& options) {
  BenchResult result;
  result.file = file;
  result.peakBytesBefore = PeakResidentBytes();
  const Clock::time_point start = Clock::now();
  // Held by pointer so that its destruction can be triggered and timed apart from the end of the
  // function.
  auto tree = std::make_unique<TORVEBOMAssemblyTree>();
  const TORVEBOMRoadRead read = ReadTree(file, options, options.keepMissing, *tree, false);
  result.bytes = read.size;
  result.headerSeconds = read.headerSeconds;
  result.loadSeconds = read.loadSeconds;
  result.importSeconds = read.importSeconds;
  // One node is left out of the count, so 5 nodes give 4 instances; the guard keeps an empty tree
  // at 0 instead of -1.
  result.instances = tree->GetNodeCount() > 0 ? tree->GetNodeCount() - 1 : 0;
  result.documents = tree->GetDocumentCount();
  result.references = tree->GetReferenceCount();
  result.peakBytes = PeakResidentBytes();
  // The counts above must be read before this point, since the reset destroys the tree.
  const Clock::time_point mark = Clock::now();
  tree.reset();
  const Clock::time_point end = Clock::now();
  // Adds both releases: 0.02 s inside ReadTree and 0.03 s for the tree give 0.05 s. The total runs
  // from before the tree was made, so it also holds the small gaps between the steps.
  result.releaseSeconds = read.releaseSeconds + Seconds(mark, end);
  result.totalSeconds = Seconds(start, end);
  return result;
}

void LoadBenchmark::Print(const BenchResult& result, bool json, std::ostream& out) {
  if (json) {
    nlohmann::ordered_json object = {{"file", result.file},
                             {"bytes", result.bytes},
                             {"instances", result.instances},
                             {"documents", result.documents},
                             {"references", result.references},
                             {"seconds",
                              {{"header", result.headerSeconds},
                               {"load", result.loadSeconds},
                               {"import", result.importSeconds},
                               {"release", result.releaseSeconds},
                               {"total", result.totalSeconds}}},
                             {"peakBytesBefore", result.peakBytesBefore},
                             {"peakBytes", result.peakBytes}};
    // An indent of -1 keeps the object on one line. Bytes that are not valid UTF-8, possible in a
    // file name, are replaced; the default handler would throw.
    out << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return;
  }
  out << TerminalText(result.file) << ": " << Megabytes(result.bytes) << ", " << result.instances << " instances, "
      << result.documents << " documents, " << result.references << " references\n"
      << "  header       " << Duration(result.headerSeconds) << "\n"
      << "  load         " << Duration(result.loadSeconds) << "\n"
      << "  import       " << Duration(result.importSeconds) << "\n"
      << "  release      " << Duration(result.releaseSeconds) << "\n"
      << "  total        " << Duration(result.totalSeconds) << "\n"
      << "  peak memory  " << Megabytes(result.peakBytes) << " (" << Megabytes(result.peakBytesBefore)
      << " before reading)\n";
}

namespace {
struct BenchOptions {
  CommonOptions common;
  BatchSettings batch;
  bool json = false;
};

CommandResult Bench(const std::string& file, const BenchOptions& options) {
  const BenchResult measured = LoadBenchmark::Run(file, options.common.host);
  CommandResult result;
  result.summary = {{"instances", measured.instances},
                    {"documents", measured.documents},
                    {"references", measured.references},
                    {"loadSeconds", measured.loadSeconds},
                    {"totalSeconds", measured.totalSeconds}};
  LoadBenchmark::Print(measured, options.json, std::cout);
  return result;
}
}  // namespace

void AddBenchCommand(CLI::App& app, CommandRun& run) {
  // The parser keeps references to these fields, so they must outlive this function; the
  // callback's copy of the pointer keeps them alive. run is captured by reference and must itself
  // live until parsing is done.
  auto options = std::make_shared<BenchOptions>();
  CLI::App* bench = run.AddManyFileCommand(app, "bench", "Measure the load time and peak memory of one file",
                                           options->common, options->batch);
  bench->add_flag("--json", options->json, "Print the figures as one JSON object");
  bench->callback([&run, options] {
    run.ChooseEachFile("bench", options->common, options->batch,
                       [options](const std::string& file, HostMessageSink&) { return Bench(file, *options); });
  });
}

}  // namespace ebomhost

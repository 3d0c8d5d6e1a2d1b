/*
 * Reads one file into a tree and shows on stderr what the read had to say. E-BOM files go through
 * the road with its options, a progress line and held messages; other formats go to their own
 * reader. Either way the road's errors leave as HostFailure, the messages of a failed read being
 * shown first.
 */
#include "host/ReadTree.h"

#include <unistd.h>

#include <chrono>
#include <memory>

#include "host/FileFormats.h"
#include "host/HostFailure.h"
#include "host/ReadProgress.h"
#include "host/output/ErrorStream.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "road/TORVEBOMRoadInputFile.h"

namespace ebomhost {
namespace {
constexpr std::size_t kMostHeld = 1000;

void Show(const std::vector<TORVEBOMRoadMessage>& messages) {
  for (const TORVEBOMRoadMessage& message : messages) TORVMessages::Emit(message.kind, message.text.c_str());
}

}  // namespace

// For a path without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the
// name.
ProgressLine::ProgressLine(const std::string& path, const HostOptions& options)
    : m_name(path.substr(path.rfind('/') + 1)),
      m_enabled(options.verbosity != Verbosity::kQuiet && ::isatty(STDERR_FILENO) == 1),
      m_shown(std::make_shared<bool>(false)) {}

void ProgressLine::Attach(TORVEBOMRoadOptions& road) const {
  if (!m_enabled) return;
  // The callback holds the name and the shared flag by value and not this object, so it stays
  // valid even if the options outlive the ProgressLine.
  road.progress = [name = m_name, shown = m_shown](long long done, long long size) {
    *shown = true;
    ErrorStream::ShowProgress(ReadProgress::Text(name, done, size));
  };
}

void ProgressLine::Clear() {
  // Does nothing unless a line was drawn, and resets the flag, so the destructor may call it again
  // after ReadTree has.
  if (!*m_shown) return;
  *m_shown = false;
  ErrorStream::ClearProgress();
}

TORVEBOMRoadOptions RoadOptions(bool keepMissing) {
  TORVEBOMRoadOptions road;
  road.keepMissing = keepMissing;
  // The line is meant for files above the threshold, so this is the first size past it, 52428801
  // bytes.
  road.progressFrom = ReadProgress::kThreshold + 1;
  road.mostMessagesKept = kMostHeld;
  return road;
}

void ShowMessages(const std::vector<TORVEBOMRoadMessage>& messages) { Show(messages); }

void ShowMessages(const TORVEBOMRoadRead& read) { Show(TORVEBOMRoadMessageCapture::Shown(read.messages)); }

// After a successful load the filtered messages are shown, whatever the verbosity. Before that
// point only a Format failure or verbose mode shows them, and then unfiltered.
void ShowMessages(const TORVEBOMRoadFailure& failure, Verbosity verbosity) {
  if (failure.loaded)
    Show(TORVEBOMRoadMessageCapture::Shown(failure.messages));
  else if (verbosity == Verbosity::kVerbose || failure.kind == TORVEBOMRoadFailureKind::Format)
    Show(failure.messages);
}

std::string DroppedLine(const std::string& file, const TORVEBOMRoadRead& read, Verbosity verbosity) {
  const std::string dropped = read.DroppedText();
  if (dropped.empty() || verbosity == Verbosity::kQuiet) return std::string();
  return file + ": " + dropped;
}

void ShowRead(const std::string& file, const TORVEBOMRoadRead& read, Verbosity verbosity) {
  ShowMessages(read);
  const std::string dropped = DroppedLine(file, read, verbosity);
  if (!dropped.empty()) ErrorStream::WriteLine(dropped);
}

TORVEBOMRoadRead ReadTree(const std::string& file, const HostOptions& options, bool keepMissing,
                          TORVEBOMAssemblyTree& tree, bool progress) {
  // This branch shows no progress line and no road messages, and of the result it fills only size
  // and loadSeconds.
  if (FormatOfPath(file) != FileFormat::kEbom) {
    // Another format's road reads straight into the tree: all of it counts as the load.
    TORVEBOMRoadRead read;
    const auto start = std::chrono::steady_clock::now();
    try {
      read.size = TORVEBOMRoadInputFile::Check(file);
    } catch (const TORVEBOMRoadError& error) {
      throw HostFailure(error.what());
    }
    ReadOtherFormat(file, options, tree);
    read.loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return read;
  }
  TORVEBOMRoadOptions road = RoadOptions(keepMissing);
  ProgressLine line(file, options);
  if (progress) line.Attach(road);
  try {
    TORVEBOMRoadRead read = TORVEBOMRoad::ReadFile(file, road, tree);
    // The progress line must go before anything else is written, or the messages would land on the
    // same terminal line; the failure path keeps the same order.
    line.Clear();
    ShowRead(file, read, options.verbosity);
    return read;
  } catch (const TORVEBOMRoadError& error) {
    line.Clear();
    ShowMessages(error.Failure(), options.verbosity);
    throw HostFailure(error.what());
  }
}

}  // namespace ebomhost

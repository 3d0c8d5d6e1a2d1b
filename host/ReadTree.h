#pragma once
#include <memory>
#include <string>

#include "host/HostOptions.h"
#include "road/TORVEBOMRoad.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

// The road's options for a read as the host makes it: missing components as asked, at
// most 1000 messages held (the rest are shown at once), progress from 50 MiB.
TORVEBOMRoadOptions RoadOptions(bool keepMissing);

// The progress line of one read on a terminal (unless quiet), cleared when the read
// ends or the holder goes.
class ProgressLine {
 public:
  ProgressLine(const std::string& path, const HostOptions& options);
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  // Sets `road.progress` when the line is shown.
  void Attach(TORVEBOMRoadOptions& road) const;
  void Clear();

 private:
  std::string m_name;
  bool m_enabled;
  std::shared_ptr<bool> m_shown;
};

// Shows what a read gave on stderr through the host's message sink: the messages of a
// read that succeeded (without the header's missing-unit warning that the load
// contradicts), or of a failed one as much as it warrants (all when verbose or when
// the header failed, those of the load when a later step failed, else none).
void ShowMessages(const TORVEBOMRoadRead& read);
void ShowMessages(const std::vector<TORVEBOMRoadMessage>& messages);
void ShowMessages(const TORVEBOMRoadFailure& failure, Verbosity verbosity);
// A read that succeeded as the host shows it: its messages, then (unless quiet) the
// line that says what it dropped, "FILE: 3 of 40 instances dropped: ...".
void ShowRead(const std::string& file, const TORVEBOMRoadRead& read, Verbosity verbosity);
// That line alone; empty when the read dropped nothing or when quiet.
std::string DroppedLine(const std::string& file, const TORVEBOMRoadRead& read, Verbosity verbosity);

// The whole reading road for one file into `tree`, with the messages and (when
// `progress`) the progress line that `options` asks for. Throws HostFailure with the
// road's sentence.
TORVEBOMRoadRead ReadTree(const std::string& file, const HostOptions& options, bool keepMissing,
                          TORVEBOMAssemblyTree& tree, bool progress = true);

}  // namespace ebomhost

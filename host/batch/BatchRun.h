#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "host/batch/BatchPool.h"
#include "host/HostFailure.h"

namespace CLI {
class App;
}

namespace ebomhost {

// The options of the multi-file mode of a reading subcommand.
struct BatchSettings {
  std::vector<std::string> files;  // FILE... of the command line
  std::string filesFrom;
  bool nul = false;
  int jobs = 0;  // 0: the cores this process may use
  std::string jsonl;
  double timeout = 0.0;
  bool resume = false;
  std::string shard;
  bool worker = false;  // hidden: this process is a worker of a batch
  bool summaryOnStderr = false;  // stdout carries one JSON object per file only
  bool progress = true;          // a line "N of M files" on stderr, when it is a terminal
  // Output of files waiting for an earlier one held in memory up to this many bytes,
  // the rest in a temporary file.
  std::size_t holdBytes = std::size_t(64) << 20;
};

// The multi-file mode: the files (FILE..., --files-from, --shard) are read by a pool of
// worker processes running the same subcommand (BatchPool); each file's output is
// shown and its record written to the JSON Lines file in input order, with a summary
// line at the end. Exit code: 0 all ok, 1 some file has problems, 2 some file failed,
// timed out or crashed.
class BatchRun {
 public:
  BatchRun() = delete;
  // Adds --files-from, -0, --jobs, --jsonl, --timeout, --resume, --shard and the hidden
  // worker switch to `command`.
  static void AddOptions(CLI::App& command, BatchSettings& settings);
  // The command line names a list of files (--files-from).
  static bool ListGiven(int argc, char** argv);
  // More than one file, or any batch option: the run goes through the workers.
  static bool Wanted(const BatchSettings& settings);
  // `argv` is the command line of this process; the workers run it with the worker
  // switch added. `pool` lets tests choose the worker program and the kill grace.
  static ExitCode Run(const std::string& command, const BatchSettings& settings, int argc, char** argv);
  static ExitCode Run(const std::string& command, const BatchSettings& settings, BatchPool::Settings pool);
};

}  // namespace ebomhost

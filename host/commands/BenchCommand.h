#pragma once
#include <ostream>
#include <string>

#include "host/HostOptions.h"

namespace CLI {
class App;
}

namespace ebomhost {

class CommandRun;

// What `ebom bench` measured for one file: wall time of each step of the reading
// road and the process's memory.
struct BenchResult {
  std::string file;
  long long bytes = 0;
  int instances = 0;
  int documents = 0;
  int references = 0;
  double headerSeconds = 0.0;
  double loadSeconds = 0.0;
  double importSeconds = 0.0;
  double releaseSeconds = 0.0;
  double totalSeconds = 0.0;
  long long peakBytesBefore = 0;  // peak resident memory before the file was read
  long long peakBytes = 0;        // peak resident memory of the whole run
};

// Reads one file through the whole reading road once and measures it.
class LoadBenchmark {
 public:
  static BenchResult Run(const std::string& file, const HostOptions& options);
  // Lines for a person, or one JSON object when `json`.
  static void Print(const BenchResult& result, bool json, std::ostream& out);
};

// `ebom bench FILE...`: the figures of LoadBenchmark, as lines or one JSON object.
void AddBenchCommand(CLI::App& app, CommandRun& run);

}  // namespace ebomhost

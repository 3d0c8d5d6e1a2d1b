#pragma once
#include <string>
#include <vector>

// What one measured run of a command gave.
struct BenchMeasurement {
  double wallSeconds = 0;
  double userSeconds = 0;
  double systemSeconds = 0;
  long maxRssKiB = 0;   // peak resident set of that child alone (wait4's usage)
  int exitCode = -1;    // -1 when the command ended by a signal or never ran
  int signal = 0;       // the signal that ended it, 0 when none
  std::string error;    // why the command could not be started, empty when it ran
};

// Runs one command (fork and exec, searched on PATH, no shell) and measures it: wall
// time from fork to reaping, CPU times and peak RSS of exactly that child. Standard
// output goes to stdoutPath when it is not empty. False when the command could not be
// started (error set; exitCode 127).
bool BenchRunCommand(const std::vector<std::string>& command, const std::string& stdoutPath,
                     BenchMeasurement& measurement);

// The measurement as one machine-readable line of key=value fields, without line end.
std::string BenchFormatMeasurement(const BenchMeasurement& measurement);

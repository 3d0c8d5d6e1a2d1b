#pragma once
// Runs the ebom binary on one file in a child process, its output thrown away (or kept
// in a file) and its errors kept; a run that does not end by the deadline is killed and reported so.
#include <string>
#include <vector>

namespace hostiletest {

struct HostReport {
  bool finished = false;  // false: killed at the deadline, or the program could not start
  int exitCode = -1;      // the exit status, or 128 + the signal that ended it
  std::string errors;     // what it wrote to stderr
  long milliseconds = 0;
  long peakKiB = 0;  // the child's peak resident memory
};

// `output` names a file for stdout; empty: thrown away.
HostReport RunHostInChild(const std::vector<std::string>& arguments, int deadlineSeconds,
                          const std::string& output = std::string());

}  // namespace hostiletest

#pragma once
// Runs the ebom binary for the STEP tests: its exit code, stdout and stderr.
#include <string>
#include <vector>

namespace steptest {

struct Run {
  int exitCode = -1;
  std::string out;
  std::string errors;
};

Run Ebom(const std::vector<std::string>& arguments);

}  // namespace steptest

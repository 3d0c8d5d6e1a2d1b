#pragma once
// Runs the whole reading road on one file in a forked child and reports what a user
// sees (results, messages, the model's shape) with the child's peak memory growth and
// time; a child that does not finish by the deadline is killed and reported so.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/TestFiles.h"

namespace hostiletest {

struct LoadReport {
  bool finished = false;     // false: crashed, killed at the deadline, or no report
  std::string failure;       // why not finished
  std::uint32_t headerResult = 0;
  std::uint32_t loadResult = 0;
  bool hasModel = false;
  long rootChildren = -1;    // children of the root assembly; -1 without one
  long nodes = 0;            // every node under the root document, the root included
  long depth = 0;            // the root alone is depth 1
  long longestName = 0;      // in UTF-16 units, over all nodes
  bool markerInModel = false;  // some node text holds the marker given to the load
  long peakGrowthKiB = 0;    // ru_maxrss at the end minus at the start of the child
  long milliseconds = 0;
  long leaks = 0;            // 1 when LeakSanitizer (where built in) found a leak
  std::string messages;      // "<kind>: <text>" lines, each text cut to 400 bytes
};

// `marker` (may be empty) is looked for in every name, identifier, RefLink id and
// configuration name; `deadlineSeconds` bounds the child's run. `prepare`, when given,
// runs in the child first (to drop privileges, say); false from it fails the report.
LoadReport LoadInChild(const std::string& path, const std::string& marker, int deadlineSeconds,
                       const std::function<bool()>& prepare = {});

// True in builds with AddressSanitizer, whose shadow memory and quarantine make peak
// memory larger.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

using TempDir = torvtest::ScratchFolder;

// Streams a generated file to disk piece by piece, so that the test itself never
// holds a file of hundreds of megabytes.
class FileMaker {
 public:
  explicit FileMaker(const std::string& path);
  ~FileMaker();
  FileMaker(const FileMaker&) = delete;
  FileMaker& operator=(const FileMaker&) = delete;
  FileMaker& operator<<(const std::string& text);
  FileMaker& Repeat(const std::string& text, std::size_t times);
  // Closes the file; false when any write failed.
  bool Close();

 private:
  std::FILE* m_file;
  bool m_ok;
};

std::size_t FileSize(const std::string& path);
using torvtest::ReadBytes;

}  // namespace hostiletest

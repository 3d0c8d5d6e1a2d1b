#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ebomhost {

// One line of a batch run's JSON Lines file: what the run recorded for one file. Read
// and written here only, by the run (its records and --resume) and by `ebom report`.
struct BatchRecord {
  std::string path;
  std::string command;
  std::string status;      // "ok", "problems", "failed", "timeout", "crashed"
  bool hasStatus = false;  // read back: the line gave a status text
  int exitCode = 0;
  long long size = -1;     // -1: not known (null)
  long long mtimeNs = -1;  // -1: not known (null)
  double seconds = 0.0;
  long long peakBytes = 0;
  std::string shard;  // "K/N", empty when the run was not sharded
  nlohmann::ordered_json summary = nlohmann::ordered_json::object();
  nlohmann::ordered_json findings = nlohmann::ordered_json::array();
  std::string error;  // why the file failed (always written for a failed file); else empty

  // The record as one line of JSON (no line end), keys in the documented order,
  // seconds to the microsecond.
  std::string Line() const;
  // A line read back; false for a line that is no record (no path).
  static bool Parse(const std::string& line, BatchRecord& record);
  // The codes of the findings, in order.
  std::vector<std::string> FindingCodes() const;
};

}  // namespace ebomhost

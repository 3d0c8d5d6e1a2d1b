#pragma once
#include <nlohmann/json.hpp>

namespace ebomhost {

// What a subcommand tells the batch road about the file it just handled: its summary
// counts (`summary`, an object) and its findings (`findings`, an array of objects with
// a `code`). Outside a batch worker nothing is kept, so a subcommand may always note.
class BatchNote {
 public:
  BatchNote() = delete;
  static void Summary(nlohmann::ordered_json summary);
  static void Findings(nlohmann::ordered_json findings);
  // Used by the worker: start keeping notes for a new file, and take what was noted.
  static void Begin();
  static nlohmann::ordered_json Take();
};

}  // namespace ebomhost

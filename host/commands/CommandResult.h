#pragma once
#include <nlohmann/json.hpp>

#include "host/HostFailure.h"

namespace ebomhost {

// What a subcommand answers for one run: its exit code and, for the batch record, its
// summary counts (an object; null when it has none) and the findings it showed (an
// array of objects with a `code`; null when it has none).
struct CommandResult {
  CommandResult(ExitCode exitCode = ExitCode::kOk) : code(exitCode) {}  // NOLINT: an exit code is a result
  ExitCode code;
  nlohmann::ordered_json summary;
  nlohmann::ordered_json findings;
};

}  // namespace ebomhost

#pragma once
#include <string>

#include "platform/base/TORVUnitValue.h"

namespace ebomhost {

enum class Verbosity { kQuiet, kNormal, kVerbose };

// The options every subcommand takes.
struct HostOptions {
  // TORV_UNIT_NONE: lengths in the file's own unit.
  TORVUnit unit = TORV_UNIT_NONE;
  // Sets the user option "EnableMissingComponentsData": missing components stay, and
  // are marked. --drop-missing clears it and the reading says what it dropped.
  bool keepMissing = true;
  Verbosity verbosity = Verbosity::kNormal;
  // `convert`: write relative FilePaths as they stand instead of rebasing them.
  bool keepPaths = false;
  // `convert`: the output's format by name (`--to`), else from OUT's extension; the
  // STEP schema written ("AP242" or "AP214").
  std::string outputFormat;
  std::string stepSchema = "AP242";
};

}  // namespace ebomhost

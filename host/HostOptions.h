#pragma once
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
};

}  // namespace ebomhost

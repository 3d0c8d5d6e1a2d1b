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
  // `convert`: the format of OUT ("xml", "step", "gltf" or "glb"); empty: from OUT's name.
  std::string to;
  // `convert` to STEP: the schema written ("AP242" or "AP214").
  std::string stepSchema = "AP242";
  // `convert` to glTF: the tree's up axis ('z' or 'y'), whether suppressed instances
  // stay, and the depth below which the structure is flattened (-1: not flattened).
  char up = 'z';
  bool keepSuppressed = false;
  int flattenBelow = -1;
};

}  // namespace ebomhost

#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "plugins/assembly/TORVEBOMAssemblyReplacedRoot.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

enum class MissingReason { kMarkedMissing, kFileNotFound, kNotRegistered };

// One instance whose component is missing. `node` is an index of the tree that was
// read with missing components kept.
struct MissingComponent {
  int node = -1;
  // The document the instance links to; -1 when its RefLink names nothing.
  int document = -1;
  MissingReason reason = MissingReason::kNotRegistered;
  // The document's file as the link pass looks for it (relative to the E-BOM file).
  std::string triedPath;
  // Where a file of that name was found in a search folder; empty when nowhere.
  std::string foundAt;
  // The default link pass removes the instance (never for an unregistered RefLink,
  // which it keeps unbound).
  bool dropped = false;
};

struct TransformWarning {
  int node = -1;
  std::string problem;
};

struct CheckReport {
  int instances = 0;  // nodes below the root
  int removed = 0;    // instances the default pass takes out, with their subtrees
  int linked = 0;     // instances linked to a document
  int documents = 0;
  int references = 0;
  int representations = 0;
  int boundRepresentations = 0;  // representations bound to a shape document
  std::vector<MissingComponent> missing;
  std::vector<TransformWarning> warnings;
  // Root elements that replaced the root assembly read before them.
  std::vector<TORVEBOMAssemblyReplacedRoot> replacedRoots;
};

// The checks of `ebom check` on a tree read with missing components kept: which
// instances the default link pass would drop and why, decided by the pass's own rules
// (the library's pass stays as it is), and suspect transforms. Walks without recursion.
class MissingComponentCheck {
 public:
  static CheckReport Analyse(const TORVEBOMAssemblyTree& tree, const std::string& eBomFile,
                             const std::vector<std::string>& searchFolders);
  // The report as lines for stdout; `keptMissing` says the file was read with the
  // option that keeps missing components, `verbose` adds every resolved instance.
  static void Print(const TORVEBOMAssemblyTree& tree, const CheckReport& report, const std::string& eBomFile,
                    bool keptMissing, bool verbose, std::ostream& out);
  // The verdict ("dropped", "kept as missing", "not registered") and the reason of one
  // finding, worded as Print words them; other front ends show the same texts.
  static const char* Verdict(const MissingComponent& missing, bool keptMissing);
  static std::string Reason(const TORVEBOMAssemblyTree& tree, const MissingComponent& missing);
  // Something is missing: the check's exit code is 1.
  static bool HasMissing(const CheckReport& report) { return !report.missing.empty(); }
  // The reading dropped a root assembly for a later one: the check's exit code is 1.
  static bool HasReplacedRoot(const CheckReport& report) { return !report.replacedRoots.empty(); }
};

}  // namespace ebomhost

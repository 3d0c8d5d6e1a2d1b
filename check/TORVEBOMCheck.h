#pragma once
#include <string>
#include <vector>

#include "check/TORVEBOMCheckExport.h"
#include "check/TORVEBOMFinding.h"

class TORVEBOMAssemblyTree;

struct TORVEBOMCheckSettings {
  // The E-BOM file the tree was read from (UTF-8): document paths are tried relative
  // to its folder, as the library's link pass tries them.
  std::string eBomFile;
  // Folders where a missing document's file is also looked for, to say where it went.
  std::vector<std::string> searchFolders;
  // The reading that the findings describe keeps missing components: their instances
  // are "kept as missing" (L103, L104) instead of "dropped" (L101, L102).
  bool keptMissing = false;
  // A deeper instance path keeps only its last components behind ".../", so that a
  // hostile file of a million levels cannot make each finding a million names long.
  int maxPathComponents = 32;
};

struct TORVEBOMCheckCounts {
  int instances = 0;  // nodes below the root
  int removed = 0;    // instances that the missing components take out, subtrees included
  int linked = 0;     // instances linked to a document
  int unresolved = 0; // instances whose RefLink names nothing or is empty or absent (as the BOM lists apart)
  int documents = 0;
  int references = 0;
  int representations = 0;
  int boundRepresentations = 0;  // representations bound to a shape document
};

struct TORVEBOMCheckReport {
  TORVEBOMCheckCounts counts;
  // Findings about the file first, then about instances in tree order (an instance's
  // findings in the order of the code table), then about references and documents.
  std::vector<TORVEBOMFinding> findings;
  // The instances that counts.removed counts (the drops' subtrees included), by index
  // into the checked tree, in tree order: what a default reading leaves out.
  std::vector<int> removed;
};

// Every check of `ebom check` on one assembly tree. The tree must have been read with
// missing components kept (the option EnableMissingComponentsData), so that the check
// sees the instances that a default reading drops and can say why, by the link pass's
// own rules. Reads the tree and, for missing components, the file system's metadata
// (nothing is opened). Walks without recursion; time and memory grow with the tree.
// The checks run on threads of their own while the call waits, so the tree must not
// change meanwhile. Throws std::bad_alloc when memory runs out, nothing else.
class TORVEBOMCHECK_EXPORT TORVEBOMCheck {
 public:
  static TORVEBOMCheckReport Run(const TORVEBOMAssemblyTree& tree, const TORVEBOMCheckSettings& settings);
};

#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/TORVFilePath.h"

class TORVEBOMAssemblyTree;
struct TORVEBOMAssemblyNode;

enum class TORVEBOMMissingReason { MarkedMissing, FileNotFound, NotRegistered, NoRefLink };

// One instance whose component is missing, `node` an index of a tree read with
// missing components kept.
struct TORVEBOMMissingComponent {
  int node = -1;
  // The document the instance links to; -1 when its RefLink names nothing.
  int document = -1;
  TORVEBOMMissingReason reason = TORVEBOMMissingReason::NotRegistered;
  // The document's file as the link pass looks for it (relative to the E-BOM file).
  std::string triedPath;
  // The default pass removes the instance (never for an unregistered RefLink, which
  // it keeps unbound).
  bool dropped = false;
};

// The link pass's removal rule, re-applied on a tree read with missing components kept
// so that a check can say why each instance goes (the pass itself gives no reasons).
// The pass: TORVEBOMRefLinkWalk::IsToBeRemoved in registry/TORVEBOMRefLinkWalk.cpp;
// change both together. Borrows the tree.
class TORVEBOMPruningRule {
 public:
  TORVEBOMPruningRule(const TORVEBOMAssemblyTree& tree, const std::string& eBomFile);

  // The instances the default pass drops and those whose RefLink names nothing or is
  // empty or absent, in
  // tree order; one node's entries in the order they are made.
  std::vector<TORVEBOMMissingComponent> Apply();
  // Instances that the drops take out, their subtrees included, in tree order.
  std::vector<int> Removed(const std::vector<TORVEBOMMissingComponent>& missing) const;

 private:
  struct FileState {
    bool exists;
    std::string tried;
  };

  // The document the pass finds under the empty key.
  int EmptyKeyDocument() const;
  const FileState& FileOf(int document);
  static bool IsUnbound(const TORVEBOMAssemblyNode& values);
  // The pass's test on an instance whose subtree is settled, `keptChildren` being
  // what is left of its children; false when the instance stays.
  bool TestRemoval(int node, int keptChildren, TORVEBOMMissingComponent& out);

  const TORVEBOMAssemblyTree& m_tree;
  TORVFilePath m_eBomFile;
  int m_emptyKeyDocument;
  std::unordered_map<int, FileState> m_files;
};

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/base/TORVUnitValue.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace torvebompy {

// What one Python Assembly holds: the neutral tree and how it was made. Every Node,
// Document and Reference view shares it, so it lives as long as any view does.
struct AssemblyData {
  TORVEBOMAssemblyTree tree;
  // The file it was read from; empty for a structure built in Python.
  std::string path;
  // The same made absolute when it was read, for reopening in another process.
  std::string absolutePath;
  bool keepMissing = true;
  // What the reading said it dropped (empty when nothing): shown once on sys.stderr.
  std::string droppedLine;
  // The unit the caller asked for; empty: the file's own.
  std::string unitAsked;
  // The unit named in the file (none for a built structure).
  TORVUnit fileUnit = TORV_UNIT_NONE;
  // The library's messages while the file was read, "kind: text" each.
  std::vector<std::string> messages;
  // Reads of the tree under way without the interpreter lock (a write, a check; changed
  // with the lock held): the tree must not change meanwhile.
  int held = 0;
  // The depth of every node, made on first use and extended as nodes are added (a
  // parent comes before its children), so that a depth costs no walk to the root.
  std::vector<int> depths;

  int DepthOf(int node) {
    const int count = tree.GetNodeCount();
    if (node < 0 || node >= count) return TORVEBOMAssemblyTree::kNone;
    for (int i = static_cast<int>(depths.size()); i < count; ++i) {
      const int parent = tree.GetParent(i);
      depths.push_back(parent >= 0 && parent < i ? depths[static_cast<std::size_t>(parent)] + 1 : tree.GetDepth(i));
    }
    return depths[static_cast<std::size_t>(node)];
  }
};

// Holds the tree against edits while a call reads it with the interpreter lock
// released; made and ended with the lock held.
class HeldTree {
 public:
  explicit HeldTree(AssemblyData& data) : m_data(data) { ++m_data.held; }
  ~HeldTree() { --m_data.held; }
  HeldTree(const HeldTree&) = delete;
  HeldTree& operator=(const HeldTree&) = delete;

 private:
  AssemblyData& m_data;
};

using AssemblyRef = std::shared_ptr<AssemblyData>;

}  // namespace torvebompy

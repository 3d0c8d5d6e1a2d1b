#pragma once
#include "platform/base/TORVMemoryManager.h"
#include "plugins/assembly/TORVEBOMAssemblyExport.h"

class TORVEBOMAssemblyTree;

// Enter comes before a node's children (pre-order), Leave after them (post-order).
enum class TORVEBOMWalkStep { Enter, Leave };

// A depth-first walk over a subtree of an assembly tree, without recursion and in
// constant memory: every node yields an Enter event and, after its subtree, a Leave
// event. Borrows the tree, which must outlive the walker and not gain nodes while
// it walks.
//
//   for (TORVEBOMAssemblyWalker walk(tree); walk.Next();)
//     if (walk.GetStep() == TORVEBOMWalkStep::Enter) Print(walk.GetNode(), walk.GetDepth());
class TORVEBOMASSEMBLY_EXPORT TORVEBOMAssemblyWalker : public TORVMemoryManaged {
 public:
  // Walks the subtree under `start`, the whole tree when start is -1. A start that
  // is no node gives an empty walk.
  explicit TORVEBOMAssemblyWalker(const TORVEBOMAssemblyTree& tree, int start = -1) noexcept;

  // Moves to the next event; false once the walk is over.
  bool Next() noexcept;
  // The node of the current event (-1 before the first Next and after the last).
  int GetNode() const noexcept { return m_node; }
  // Depth of the current node below the start node, which is at depth 0.
  int GetDepth() const noexcept { return m_depth; }
  TORVEBOMWalkStep GetStep() const noexcept { return m_step; }
  // Called on an Enter event: the node's children are left out and the next event
  // is the node's Leave.
  void SkipChildren() noexcept { m_skipChildren = true; }

 private:
  enum class State { Ready, Walking, Done };

  const TORVEBOMAssemblyTree& m_tree;
  int m_start;
  int m_node = -1;
  int m_depth = 0;
  TORVEBOMWalkStep m_step = TORVEBOMWalkStep::Enter;
  State m_state = State::Ready;
  bool m_skipChildren = false;
};

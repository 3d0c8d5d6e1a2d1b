/*
 * Advances a depth-first walk from just the current node and step, following the tree's child,
 * sibling and parent links: for a root A with children B and C, Next gives Enter A, Enter B, Leave
 * B, Enter C, Leave C, Leave A, then false.
 */
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

#include "plugins/assembly/TORVEBOMAssemblyTree.h"

TORVEBOMAssemblyWalker::TORVEBOMAssemblyWalker(const TORVEBOMAssemblyTree& tree, int start) noexcept
    : m_tree(tree), m_start(start == -1 ? tree.GetRoot() : start) {
  if (tree.GetNode(m_start) == nullptr) m_state = State::Done;
}

bool TORVEBOMAssemblyWalker::Next() noexcept {
  switch (m_state) {
    case State::Done:
      m_node = -1;
      return false;
    case State::Ready:
      m_state = State::Walking;
      m_node = m_start;
      m_depth = 0;
      m_step = TORVEBOMWalkStep::Enter;
      return true;
    case State::Walking:
      break;
  }
  if (m_step == TORVEBOMWalkStep::Enter) {
    int child = m_skipChildren ? -1 : m_tree.GetFirstChild(m_node);
    m_skipChildren = false;
    if (child != -1) {
      m_node = child;
      ++m_depth;
    } else {
      m_step = TORVEBOMWalkStep::Leave;
    }
    return true;
  }
  // Tested before the sibling lookup, so the walk of a subtree does not stray into the start
  // node's siblings.
  if (m_node == m_start) {
    m_state = State::Done;
    m_node = -1;
    return false;
  }
  int sibling = m_tree.GetNextSibling(m_node);
  if (sibling != -1) {
    m_node = sibling;
    m_step = TORVEBOMWalkStep::Enter;
  } else {
    m_node = m_tree.GetParent(m_node);
    --m_depth;
  }
  return true;
}

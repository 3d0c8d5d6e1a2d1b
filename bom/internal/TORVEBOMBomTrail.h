#pragma once
#include <string>
#include <vector>

#include "bom/TORVEBOMBomWalk.h"

// The instance path and the item number of one occurrence of a walk, with those of its
// ancestors kept from one move to the next: moving along the rows of a view costs only
// each row's own last component, never the walk up to the root. The walk is borrowed.
//
// The texts are those of TORVEBOMAssemblyTree::GetPath in UTF-8 ("[i]" for a node
// without a name, i its position among all the children of its parent) and "0", "2",
// "2.1", ... (the root, then the positions among the included children).
class TORVEBOMBomTrail {
 public:
  explicit TORVEBOMBomTrail(const TORVEBOMBomWalk& walk) : m_walk(walk) {}

  // `occurrence` must be one of the walk's.
  void MoveTo(int occurrence);
  const std::string& GetPath() const noexcept { return m_path; }
  const std::string& GetItem() const noexcept { return m_item; }

 private:
  struct Level {
    int occurrence = -1;
    std::size_t pathEnd = 0;
    std::size_t itemEnd = 0;
    // The last child of this level's node whose tree position was counted, so that
    // unnamed siblings in a row are counted from there and not from the first child.
    int countedNode = -1;
    int countedPosition = 0;
  };

  void Push(int occurrence);
  int TreePosition(Level& parent, int node) const;

  const TORVEBOMBomWalk& m_walk;
  std::vector<Level> m_levels;  // the root first
  std::vector<int> m_pending;
  std::string m_path;
  std::string m_item;
};

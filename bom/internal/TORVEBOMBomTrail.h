#pragma once
#include <string>
#include <vector>

#include "bom/TORVEBOMBomWalk.h"

// The instance path and the item number of one occurrence of a walk, with those of its
// ancestors kept from one move to the next: moving along the rows of a view costs only
// each row's own last component, never the walk up to the root. The walk is borrowed.
//
// The texts are those of TORVEBOMAssemblyTree::GetPath in UTF-8 (names escaped, "[i]"
// for a node without a name or of a name an earlier sibling has, i its position among
// all the children of its parent) and "0", "2", "2.1", ... (the root, then the
// positions among the included children).
class TORVEBOMBomTrail {
 public:
  explicit TORVEBOMBomTrail(const TORVEBOMBomWalk& walk) : m_walk(walk) {}

  // `occurrence` must be one of the walk's.
  void MoveTo(int occurrence);
  const std::string& GetPath() const noexcept { return m_path; }
  // The path as a table shows it: beyond kMaxShownPath bytes shortened to ".../" and its
  // last components (TORVEBOMAssemblyShortenPath), so that a deep tree's rows stay
  // small; GetShortened counts the paths shortened.
  static constexpr std::size_t kMaxShownPath = 4096;
  const std::string& GetShownPath();
  // The item number as a table shows it: beyond kMaxShownPath bytes "..." and its last
  // 32 numbers.
  const std::string& GetShownItem();
  int GetShortened() const noexcept { return m_shortened; }
  // The path of any node as GetShownPath shows it, made from as many ancestors as it
  // shows; `shortened` tells whether it was shortened.
  static std::string BoundedPath(const TORVEBOMAssemblyTree& tree, int node, bool* shortened = nullptr);
  const std::string& GetItem() const noexcept { return m_item; }

 private:
  struct Level {
    int occurrence = -1;
    std::size_t pathEnd = 0;
    std::size_t itemEnd = 0;
  };

  void Push(int occurrence);

  const TORVEBOMBomWalk& m_walk;
  std::vector<Level> m_levels;  // the root first
  std::vector<int> m_pending;
  std::string m_path;
  std::string m_item;
  std::string m_shown;
  int m_shownOccurrence = -1;
  std::string m_shownItem;
  int m_shownItemOccurrence = -1;
  int m_shortened = 0;
};

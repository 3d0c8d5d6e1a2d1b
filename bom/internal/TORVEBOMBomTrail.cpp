#include "bom/internal/TORVEBOMBomTrail.h"

#include <charconv>

#include "plugins/assembly/TORVEBOMAssemblyText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
void AppendNumber(std::string& out, int value) {
  char text[16];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  out.append(text, written.ptr);
}
}  // namespace

void TORVEBOMBomTrail::MoveTo(int occurrence) {
  const std::vector<TORVEBOMBomOccurrence>& occurrences = m_walk.GetOccurrences();
  // Climb from the occurrence until an ancestor already on the trail at its level.
  m_pending.clear();
  int up = occurrence;
  int level = occurrences[static_cast<std::size_t>(occurrence)].level;
  while (up >= 0 && !(level < static_cast<int>(m_levels.size()) &&
                      m_levels[static_cast<std::size_t>(level)].occurrence == up)) {
    m_pending.push_back(up);
    up = occurrences[static_cast<std::size_t>(up)].parent;
    --level;
  }
  m_levels.resize(static_cast<std::size_t>(level + 1));
  m_path.resize(m_levels.empty() ? 0 : m_levels.back().pathEnd);
  m_item.resize(m_levels.empty() ? 0 : m_levels.back().itemEnd);
  for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) Push(*it);
  // The root's number is no prefix of the others ("2", not "0.2"): kept out of the trail.
  if (m_levels.size() == 1) m_item = "0";
}

void TORVEBOMBomTrail::Push(int occurrence) {
  const TORVEBOMBomOccurrence& entry = m_walk.GetOccurrences()[static_cast<std::size_t>(occurrence)];
  const TORVEBOMAssemblyTree& tree = m_walk.GetTree();
  const TORVString& name = tree.GetNode(entry.node)->name;
  if (m_levels.empty()) {
    if (name.isEmpty()) m_path += "[0]";
    TORVEBOMAssemblyAppendUtf8(m_path, name);
  } else {
    Level& parent = m_levels.back();
    m_path += '/';
    if (name.isEmpty()) {
      m_path += '[';
      AppendNumber(m_path, TreePosition(parent, entry.node));
      m_path += ']';
    } else {
      // Converted name by name: the same bytes as the joined text, since a separator
      // never splits a surrogate pair.
      TORVEBOMAssemblyAppendUtf8(m_path, name);
    }
    if (m_levels.size() > 1) m_item += '.';
    AppendNumber(m_item, entry.position);
  }
  Level level;
  level.occurrence = occurrence;
  level.pathEnd = m_path.size();
  level.itemEnd = m_item.size();
  m_levels.push_back(level);
}

int TORVEBOMBomTrail::TreePosition(Level& parent, int node) const {
  const TORVEBOMAssemblyTree& tree = m_walk.GetTree();
  // Siblings are appended in order, so a later sibling has a larger index.
  int child = parent.countedNode;
  int position = parent.countedPosition;
  if (child < 0 || child > node) {
    child = tree.GetFirstChild(tree.GetParent(node));
    position = 0;
  }
  while (child != node && child != TORVEBOMAssemblyTree::kNone) {
    child = tree.GetNextSibling(child);
    ++position;
  }
  if (child != node) return 0;  // not a child of its parent: cannot happen in a walk
  parent.countedNode = node;
  parent.countedPosition = position;
  return position;
}

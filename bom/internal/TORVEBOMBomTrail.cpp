#include "bom/internal/TORVEBOMBomTrail.h"

#include <charconv>
#include <vector>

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
  if (!m_levels.empty()) {
    m_path += '/';
    if (m_levels.size() > 1) m_item += '.';
    AppendNumber(m_item, entry.position);
  }
  TORVEBOMAssemblyAppendPathComponent(m_path, tree.GetNode(entry.node)->name, tree.GetShownPosition(entry.node));
  Level level;
  level.occurrence = occurrence;
  level.pathEnd = m_path.size();
  level.itemEnd = m_item.size();
  m_levels.push_back(level);
}

const std::string& TORVEBOMBomTrail::GetShownPath() {
  if (m_path.size() <= kMaxShownPath) return m_path;
  const int occurrence = m_levels.back().occurrence;
  if (occurrence != m_shownOccurrence) {
    m_shown = TORVEBOMAssemblyShortPath(m_path, kMaxShownPath);
    m_shownOccurrence = occurrence;
    ++m_shortened;
  }
  return m_shown;
}

const std::string& TORVEBOMBomTrail::GetShownItem() {
  if (m_item.size() <= kMaxShownPath) return m_item;
  const int occurrence = m_levels.back().occurrence;
  if (occurrence != m_shownItemOccurrence) {
    // The last 32 numbers, as a shortened path keeps its last 32 names.
    std::size_t from = m_item.size();
    for (int kept = 0; kept < 32 && from > 0;) {
      --from;
      if (m_item[from] == '.') ++kept;
    }
    m_shownItem = "..." + m_item.substr(from);
    m_shownItemOccurrence = occurrence;
    if (m_path.size() <= kMaxShownPath) ++m_shortened;  // a row is counted once
  }
  return m_shownItem;
}

std::string TORVEBOMBomTrail::BoundedPath(const TORVEBOMAssemblyTree& tree, int node, bool* shortened) {
  // Only the ancestors whose components fit are looked at: a bounded walk up, however
  // deep the node.
  std::vector<int> chain;
  std::size_t bytes = 0;
  bool cut = false;
  for (int up = node; up != TORVEBOMAssemblyTree::kNone; up = tree.GetParent(up)) {
    if (bytes > kMaxShownPath) {
      cut = true;
      break;
    }
    chain.push_back(up);
    bytes += static_cast<std::size_t>(tree.GetNode(up)->name.length()) + 8;
  }
  std::string path;
  if (cut) path = "\x01";  // a separator no component holds, replaced below
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin() || cut) path += '/';
    TORVEBOMAssemblyAppendPathComponent(path, tree.GetNode(*it)->name, tree.GetShownPosition(*it));
  }
  // A path cut on the way up is longer than the bound, whatever its known part.
  std::string shown = TORVEBOMAssemblyShortPath(path, cut ? path.size() - 1 : kMaxShownPath);
  if (shortened != nullptr) *shortened = cut || shown.size() != path.size();
  return shown;
}

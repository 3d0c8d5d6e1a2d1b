#pragma once
#include <string>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"

// The unread names of a tree in one line: "Child@Extra (3), Note (1)", at most `most`
// names, then how many more; empty when the reading took everything.
inline std::string TORVEBOMUnreadNamesText(const TORVEBOMAssemblyTree& tree, int most = 10) {
  std::string text;
  const int count = tree.GetUnreadNameCount();
  for (int i = 0; i < count && i < most; ++i) {
    const TORVEBOMAssemblyUnreadName& unread = *tree.GetUnreadName(i);
    if (!text.empty()) text += ", ";
    text += unread.name.toUTF8() + " (" + std::to_string(unread.count) + ")";
  }
  if (count > most) text += " and " + std::to_string(count - most) + " more names";
  return text;
}

// The README's example: open a file, walk it, print a bill of materials.
#include <cstdio>
#include <map>
#include <string>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "road/TORVEBOMRoad.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  TORVEBOMAssemblyTree tree;
  try {
    TORVEBOMRoad::ReadFile(argv[1], TORVEBOMRoadOptions(), tree);
  } catch (const TORVEBOMRoadError& error) {
    std::fprintf(stderr, "%s\n", error.what());  // "cannot read x.xml: No such file or directory"
    return 2;
  }
  std::map<std::string, int> bom;  // document name -> instances
  for (int node = 0; node < tree.GetNodeCount(); ++node)
    if (node != tree.GetRoot() && tree.GetNode(node)->document >= 0)
      ++bom[tree.GetDocument(tree.GetNode(node)->document)->name.toUTF8()];
  for (const auto& [part, quantity] : bom) std::printf("%d x %s\n", quantity, part.c_str());
  return 0;
}

#pragma once
#include <ostream>
#include <string>

class TORVEBOMAssemblyTree;

namespace ebomhost {

struct DotSettings {
  // One edge per instance instead of one per pair of parent and child box.
  bool instances = false;
  // The deepest level of instances drawn (the root is 0); -1 draws them all.
  int maxDepth = -1;
};

// The structure as a Graphviz graph: documents as boxes (an instance without one gets
// its own). By default one edge joins a parent's box to each child box it holds,
// labelled with the number of instances ("8×") and, when there are few, their
// identifiers; with `instances` every instance is an edge labelled with its identifier.
// A sub-assembly met again draws its edges once. Walks without recursion.
class DotWriter {
 public:
  // Above this many edges Graphviz takes long and the picture is no longer readable.
  static constexpr int kReadableEdges = 300;

  // Answers the number of edges drawn; `shortened` receives the number of labels cut to
  // the length Graphviz takes.
  static int Write(const TORVEBOMAssemblyTree& tree, std::ostream& out, const DotSettings& settings = DotSettings(),
                   int* shortened = nullptr);
  // The one line that says labels were shortened; empty for none.
  static std::string ShortenedNote(int shortened);
  // `text` as a quoted DOT string.
  static std::string Quoted(const std::string& text);
  // The one line of advice for a picture of `edges` edges; empty up to kReadableEdges.
  static std::string ScaleHint(int edges);
};

}  // namespace ebomhost

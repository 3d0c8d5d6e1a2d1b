/*
 * Draws a small shared tree as Graphviz DOT text and compares the result whole, so the order of
 * lines and the styles count too; a second test covers the quoting of names alone.
 */
#include <sstream>

#include "HostTestSupport.h"
#include "host/DotWriter.h"

namespace {

using namespace hosttest;

TEST(DotWriter, DrawsDocumentsAsBoxesAndInstancesAsLabelledEdges) {
  TORVEBOMAssemblyTree tree = SmallTree();
  // A second Bolt.2 under the housing draws no second edge.
  TORVEBOMAssemblyNode again = *tree.GetNode(3);
  // Node 2 is the housing and node 3 its Bolt.2, so this asks for the edge d2 -> d1 once more.
  tree.AddNode(2, again);
  std::ostringstream out;
  ebomhost::DotWriter::Write(tree, out);
  EXPECT_EQ(out.str(),
            "digraph \"Frame\" {\n"
            "  rankdir=LR;\n"
            "  node [shape=box];\n"
            "  d0 [label=\"Frame\\nframe.asm\"];\n"
            "  d1 [label=\"Bolt\\nparts/bolt.prt\"];\n"
            "  d0 -> d1 [label=\"Bolt.1\"];\n"
            "  d2 [label=\"Housing \\\"H\\\"\\nasm/housing.asm\\n(missing)\", style=dashed, color=red];\n"
            "  d0 -> d2 [label=\"Housing.1\", style=dashed];\n"
            "  d2 -> d1 [label=\"Bolt.2\", color=grey, fontcolor=grey];\n"
            "  n4 [label=\"Ghost.1\\n-> Ghost (not resolved)\", style=dotted];\n"
            "  d0 -> n4 [label=\"Ghost.1\"];\n"
            "}\n");
}

TEST(DotWriter, QuotesEverythingItIsGiven) {
  // The tab becomes a space; the quote, the backslash and the line end become escapes.
  EXPECT_EQ(ebomhost::DotWriter::Quoted("a\"b\\c\nd\te"), "\"a\\\"b\\\\c\\nd e\"");
}

}  // namespace

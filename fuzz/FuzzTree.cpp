/*
 * Turns a string of bytes into an assembly tree, the same bytes giving the same tree. The leading
 * bytes make one to eight documents, then comes a root linked to the first of them, and after that
 * three bytes describe each further node until the bytes or the node limit run out. The return
 * value is the number of bytes consumed.
 */
#include "FuzzTree.h"

#include <string>

namespace fuzzsupport {
namespace {
// The picks below take a byte modulo 20, so the table must keep at least that many entries. "Bolt"
// stands twice to make equal names more frequent.
const char* const kNames[] = {"Bolt",   "Bolt",      "",       "DN50/PN16", "a\\b", "[2]",  "Plate [3]",
                              "=1+2",   "@SUM(1)",   "-x",     "\tTab",     "\r",   "\xE2\x80\xA8", "x\xE2\x80\xAE",
                              "</script>", "<!--",   "\\",     "/",         "N",    "\xC3\xA9"};
// Picked modulo 10; numbers are mixed with text that is not a plain finite number.
const char* const kValues[] = {"1", "2.5", "-3", "1e308", "nan", "abc", "", "0x10", "1,5", "inf"};
}  // namespace

std::size_t BuildTree(const std::uint8_t* data, std::size_t size, TORVEBOMAssemblyTree& tree, int maxNodes) {
  std::size_t at = 0;
  // Gives zeros once the bytes are used up, so even empty input yields one document and a root.
  auto next = [&]() -> unsigned { return at < size ? data[at++] : 0u; };
  const int documents = 1 + static_cast<int>(next() % 8);
  for (int d = 0; d < documents; ++d) {
    TORVEBOMAssemblyDocument document;
    const unsigned bits = next();
    document.name = TORVString(kNames[bits % 20], "UTF-8");
    document.identifier = TORVString(("D" + std::to_string(bits % 5)).c_str(), "UTF-8");
    document.filePath = TORVString(("p" + std::to_string(d) + ".prt").c_str(), "UTF-8");
    document.missing = (bits & 0x40) != 0;
    document.role = d == 0 ? TORVEBOMDocumentRole::Root : TORVEBOMDocumentRole::Definition;
    if ((bits & 0x80) != 0) {
      const int set = document.propertySets.AddSet(TORVEBOMPropertySetKind::Ordinary, TORVString(u"Material"));
      TORVEBOMAssemblyParam param;
      param.name = TORVString(u"Mass");
      param.value = TORVString(kValues[bits % 10], "UTF-8");
      if (set >= 0) document.propertySets.AddParam(TORVEBOMPropertySetKind::Ordinary, set, param);
    }
    tree.AddDocument(document);
  }
  TORVEBOMAssemblyNode root;
  root.name = TORVString(u"Top");
  root.document = 0;
  if (tree.AddNode(TORVEBOMAssemblyTree::kNone, root) < 0) return at;
  // Three whole bytes are required, so no node is built from padding zeros and up to two bytes may
  // stay unread.
  while (at + 3 <= size && tree.GetNodeCount() < maxNodes) {
    const unsigned parentByte = next();
    const unsigned nameByte = next();
    const unsigned flags = next();
    // Mostly under one of the last nodes, so that chains grow deep.
    const int count = tree.GetNodeCount();
    // Either branch gives an existing node. With 5 nodes, byte 0x82 picks 5 - 1 - 2 = 2 and byte
    // 0x09 picks 9 % 5 = 4.
    const int parent = (parentByte & 0x80) != 0 ? count - 1 - static_cast<int>(parentByte & 0x07) % count
                                                : static_cast<int>(parentByte) % count;
    TORVEBOMAssemblyNode node;
    node.name = TORVString(kNames[nameByte % 20], "UTF-8");
    node.identifier = (flags & 0x01) != 0 ? node.name : TORVString();
    node.visible = (flags & 0x02) == 0;
    node.suppressed = (flags & 0x04) != 0;
    node.layer = (flags & 0x08) != 0 ? static_cast<std::int32_t>(nameByte) : -1;
    // The top three bits choose the document: flags 0x60 with 2 documents gives 3 % 2 = 1. Bit
    // 0x10 leaves the node unlinked, with only a link name.
    node.document = (flags & 0x10) != 0 ? -1 : static_cast<std::int32_t>((flags >> 5) % documents);
    if (node.document < 0) node.refLinkId = TORVString(u"Nowhere");
    const int index = tree.AddNode(parent, node);
    if (index < 0) break;
    if ((nameByte & 0x80) != 0) {
      TORVEBOMAssemblyPropertySets* sets = tree.EditNodePropertySets(index);
      if (sets != nullptr) {
        const int set = sets->AddSet(TORVEBOMPropertySetKind::Ordinary, TORVString(u"Material"));
        TORVEBOMAssemblyParam param;
        param.name = TORVString(u"Mass");
        param.value = TORVString(kValues[flags % 10], "UTF-8");
        if (set >= 0) sets->AddParam(TORVEBOMPropertySetKind::Ordinary, set, param);
      }
    }
  }
  return at;
}

}  // namespace fuzzsupport

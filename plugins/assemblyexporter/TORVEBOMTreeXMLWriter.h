#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "plugins/assembly/TORVEBOMAssemblyVector.h"
#include "writer/TORVXMLWriteUtil.h"

class TORVEBOMAssemblyPropertySets;
class TORVEBOMAssemblyTree;
struct TORVEBOMAssemblyDocument;
struct TORVEBOMAssemblyNode;
struct TORVEBOMAssemblyReference;

// The writer of the assembly export: writes a whole neutral tree through the writer's
// operations, the references inside the structure through the WriteReferences hook.
// Borrows the tree during WriteTree only; never recurses.
class TORVEBOMTreeXMLWriter : public TORVXMLWriteUtil {
 public:
  // Writes from the declaration to the end tag; the tree must have a root node. The
  // file stays open (the document's DoSave closes it). Throws std::bad_alloc.
  void WriteTree(const TORVEBOMAssemblyTree& tree);

  // The references of the tree being written, between "</Root>" and "</Structure>".
  TORVResult WriteReferences() override;

 private:
  void WriteRoot(int rootDocument);
  void WriteChildren();
  void OpenNode(const TORVEBOMAssemblyNode& node);
  void WriteOtherDocuments(int rootDocument);
  void WriteDocument(int index);
  void WriteIssuedFrom(const TORVEBOMAssemblyDocument& document);
  void WriteReference(const TORVEBOMAssemblyReference& reference);
  // The "UserDefinedAttributes" and "BIMAttributes" blocks, each begun on a line of
  // its own (the first one only when `leadingLine`); true when it wrote any.
  bool WritePropertySets(const TORVEBOMAssemblyPropertySets& sets, bool leadingLine);
  // Assembly documents (0) stand for a node with children; every other one is a part (1).
  void MarkAssemblyDocuments();
  void FindDefinitions();

  struct TextHash {
    std::size_t operator()(const TORVString& text) const noexcept { return text.hashCode(); }
  };
  using IndexByText = std::unordered_map<TORVString, int, TextHash, std::equal_to<TORVString>,
                                         TORVAllocator<std::pair<const TORVString, int>>>;

  const TORVEBOMAssemblyTree* m_tree = nullptr;
  TORVEBOMAssemblyVector<std::int8_t> m_isAssembly;
  // The first definition document under each identifier: where a reference document
  // was issued from.
  IndexByText m_definitionByIdentifier;
};

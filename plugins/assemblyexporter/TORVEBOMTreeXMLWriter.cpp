/*
 * Writes a neutral assembly tree front to back as one XML file, through the operations inherited
 * from the writer. WriteTree first builds two lookups that the document pass needs, then emits the
 * header, root, instances, references, the root document's property sets and the other documents
 * in file order. References go out by a callback: CloseAssembly calls WriteReferences, which
 * reaches the tree through m_tree. The tree is only read, and the walker's Enter and Leave events
 * take the place of recursion.
 */
#include "plugins/assemblyexporter/TORVEBOMTreeXMLWriter.h"

#include <array>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace {
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;

// Gives WriteRoot a path to bind to when there is no root document; being static, the object
// outlives the reference returned.
const TORVString& Empty() {
  static const TORVString empty;
  return empty;
}

bool IsIdentity(const TORVEBOMTransform& transform) { return transform == TORVEBOMIdentityTransform(); }

// The reader keeps a colour given without a transparency as a fourth value of 0, so
// only another value has a transparency to write.
bool HasTransparency(const TORVEBOMAssemblyNode& node) { return node.hasColor && node.rgba[3] != 0.0; }
}  // namespace

void TORVEBOMTreeXMLWriter::WriteTree(const TORVEBOMAssemblyTree& tree) {
  m_tree = &tree;
  // Holds a reference to m_tree itself and nulls it on every way out, exceptions included, so no
  // pointer to the borrowed tree stays behind.
  struct Forget {
    const TORVEBOMAssemblyTree*& tree;
    ~Forget() { tree = nullptr; }
  } forget{m_tree};

  // Both lookups must be filled before WriteOtherDocuments, since WriteDocument reads m_isAssembly
  // by document index and WriteIssuedFrom searches the definitions.
  MarkAssemblyDocuments();
  FindDefinitions();
  int rootDocument = Tree::kNone;
  // Stops at the first document of role Root; a later one that claims the role is written with the
  // other documents.
  for (int i = 0; i < tree.GetDocumentCount() && rootDocument == Tree::kNone; ++i)
    if (tree.GetDocument(i)->role == TORVEBOMDocumentRole::Root) rootDocument = i;

  WriteHeader();
  WriteRoot(rootDocument);
  WriteChildren();
  CloseAssembly();  // writes the references through WriteReferences
  // The line end is added only when a block was written, because WritePropertySets stops right
  // after the list's end tag.
  if (rootDocument != Tree::kNone && WritePropertySets(tree.GetDocument(rootDocument)->propertySets, false))
    WriteEOL();
  CloseRootDocument();
  WriteOtherDocuments(rootDocument);
  WriteEnd();
}

void TORVEBOMTreeXMLWriter::MarkAssemblyDocuments() {
  // Resets every entry to 0, so a second WriteTree does not see marks of an earlier tree.
  m_isAssembly.assign(static_cast<std::size_t>(m_tree->GetDocumentCount()), 0);
  for (int node = 0; node < m_tree->GetNodeCount(); ++node) {
    int document = m_tree->GetNode(node)->document;
    // The range test passes over nodes that link no document (kNone). One node with children is
    // enough to mark a document, even if other nodes of it are leaves.
    if (document >= 0 && document < m_tree->GetDocumentCount() && m_tree->GetChildCount(node) > 0)
      m_isAssembly[static_cast<std::size_t>(document)] = 1;
  }
}

void TORVEBOMTreeXMLWriter::FindDefinitions() {
  m_definitionByIdentifier.clear();
  for (int i = 0; i < m_tree->GetDocumentCount(); ++i) {
    const TORVEBOMAssemblyDocument& document = *m_tree->GetDocument(i);
    // emplace leaves an existing entry alone: with definitions 2 and 5 both identified as "A", "A"
    // leads to 2.
    if (document.role == TORVEBOMDocumentRole::Definition) m_definitionByIdentifier.emplace(document.identifier, i);
  }
}

void TORVEBOMTreeXMLWriter::WriteRoot(int rootDocument) {
  const int root = m_tree->GetRoot();
  const TORVEBOMAssemblyNode& node = *m_tree->GetNode(root);
  // Null when rootDocument is kNone, hence the tests for null below.
  const TORVEBOMAssemblyDocument* document = m_tree->GetDocument(rootDocument);
  // The root document and the root node share one name in the file.
  const TORVString& name = !node.name.isEmpty() || document == nullptr ? node.name : document->name;
  std::array<double, 4> rgba = node.rgba;
  OpenAssembly(name, document != nullptr ? document->filePath : Empty(), node.identifier, m_tree->GetUnit(),
               node.configName, !node.configName.isEmpty(), node.visible, node.suppressed,
               node.hasColor ? GetARGBColorHex(rgba.data()) : 0, node.hasColor, node.layer, node.pname, node.guid);
  // The reader gives the root the identity unless a Position stands inside it.
  TORVEBOMTransform transform = node.transform;
  // A root with a link id carries its transform in the instance info even when it is the identity;
  // without a link id an identity is left out altogether.
  if (!node.refLinkId.isEmpty())
    WriteInstanceInfo(node.refLinkId, transform.data());
  else if (!IsIdentity(transform))
    WriteTransform(transform.data());
  WritePropertySets(m_tree->GetNodePropertySets(root), true);
}

void TORVEBOMTreeXMLWriter::WriteChildren() {
  // Elements nest because each Enter below the root opens a child and its Leave closes it: for
  // root 0 with child 1 and grandchild 2 the calls are open 1, open 2, close 2, close 1.
  for (TORVEBOMAssemblyWalker walk(*m_tree); walk.Next();) {
    // Skips both events of the root, its Leave too, which would otherwise close a child that was
    // never opened.
    if (walk.GetDepth() == 0) continue;  // the root is written by WriteRoot
    if (walk.GetStep() == TORVEBOMWalkStep::Leave) {
      CloseChild();
      continue;
    }
    OpenNode(*m_tree->GetNode(walk.GetNode()));
    // Written straight after the opening, so the sets stand inside the node's element ahead of its
    // children.
    WritePropertySets(m_tree->GetNodePropertySets(walk.GetNode()), true);
  }
}

void TORVEBOMTreeXMLWriter::OpenNode(const TORVEBOMAssemblyNode& node) {
  std::array<double, 4> rgba = node.rgba;
  OpenChild(node.name, node.identifier, node.visible, node.suppressed, node.hasColor,
            node.hasColor ? GetARGBColorHex(rgba.data()) : 0, HasTransparency(node), !node.configName.isEmpty(),
            node.configName, node.layer, node.pname, node.pid, node.guid);
  TORVEBOMTransform transform = node.transform;
  // Unlike the root, a child gets its instance info even with an empty link id and an identity
  // transform.
  WriteInstanceInfo(node.refLinkId, transform.data());
}

TORVResult TORVEBOMTreeXMLWriter::WriteReferences() {
  // Outside WriteTree there is no tree, and the hook succeeds without writing anything.
  if (m_tree == nullptr) return TORV_S_OK;
  for (int i = 0; i < m_tree->GetReferenceCount(); ++i) WriteReference(*m_tree->GetReference(i));
  return TORV_S_OK;
}

void TORVEBOMTreeXMLWriter::WriteReference(const TORVEBOMAssemblyReference& reference) {
  // A reference with neither representation takes the subassembly form, with an empty file path.
  if (!reference.hasLight && !reference.hasDetailed) {
    WriteSubassemblyReference(reference.name, reference.identifier, TORVFilePath(), reference.pid);
    return;
  }
  // The writer's one-representation form names the representation after its reference.
  const TORVEBOMAssemblyRepresentation& only = reference.hasLight ? reference.light : reference.detailed;
  // The inequality holds when exactly one representation exists. A reference "R1" whose only
  // representation is also "R1" takes the short form; one named "R1_L" needs the long form below,
  // which writes the representation's own identifier.
  if (reference.hasLight != reference.hasDetailed && only.identifier.equals(reference.identifier)) {
    WritePartReference(reference.name, reference.identifier, only.shapeId, only.name, reference.pid);
    return;
  }
  WriteEOL();
  OpenElementStart("Reference");
  WriteAttribute(TORVString(u"Name"), reference.name);
  WriteAttribute(TORVString(u"Identifier"), reference.identifier);
  if (!reference.pid.isEmpty()) WriteAttribute(TORVString(u"PID"), reference.pid);
  OpenElementEnd();
  WriteEOL();
  if (reference.hasLight) WritePartShape(reference.light.identifier, reference.light.shapeId, reference.light.name);
  if (reference.hasDetailed)
    WritePartShape(reference.detailed.identifier, reference.detailed.shapeId, reference.detailed.name);
  CloseElement("Reference");
}

void TORVEBOMTreeXMLWriter::WriteOtherDocuments(int rootDocument) {
  // With rootDocument kNone no index is equal to it, so all documents are written.
  for (int i = 0; i < m_tree->GetDocumentCount(); ++i)
    if (i != rootDocument) WriteDocument(i);
}

void TORVEBOMTreeXMLWriter::WriteDocument(int index) {
  const TORVEBOMAssemblyDocument& document = *m_tree->GetDocument(index);
  TORVResult converted;
  // Leaves the start tag open: the Missing attribute must be added before CloseElement(nullptr) or
  // OpenElementEnd ends the tag.
  WritePartDefinitionOnly(document.name, document.identifier, document.filePath,
                          m_isAssembly[static_cast<std::size_t>(index)] != 0 ? 0 : 1, converted);
  // Written here rather than by the writer's file test, which asks the file system
  // relative to the working folder: the flag is a value of the model.
  if (document.missing) WriteAttribute(TORVString(u"Missing"), TORVString(u"True"));
  const bool reference = document.role == TORVEBOMDocumentRole::Reference;
  // A reference document needs a body for its IssuedFrom record even without property sets; other
  // documents without sets close at once.
  if (!reference && document.propertySets.IsEmpty()) {
    CloseElement(nullptr);
    WriteEOL();
    return;
  }
  OpenElementEnd();
  if (reference) WriteIssuedFrom(document);
  WritePropertySets(document.propertySets, true);
  WriteEOL();
  CloseRootDocument();
}

// An issued-from record makes a reference document; its link names the file of the
// definition document with the same identifier, as the writer's part definition does.
void TORVEBOMTreeXMLWriter::WriteIssuedFrom(const TORVEBOMAssemblyDocument& document) {
  WriteEOL();
  OpenElementStart("IssuedFrom");
  OpenElementEnd();
  WriteEOL();
  // Without a matching definition, or with a path that yields no file type, only the link is left
  // out; the IssuedFrom element still marks the document as a reference.
  auto found = m_definitionByIdentifier.find(document.identifier);
  if (found != m_definitionByIdentifier.end()) {
    const TORVString& path = m_tree->GetDocument(found->second)->filePath;
    TORVString type = GetFileType(path);
    if (!type.isEmpty()) WriteDocLink(path, type);
  }
  WriteEOL();
  CloseElement("IssuedFrom");
}

bool TORVEBOMTreeXMLWriter::WritePropertySets(const TORVEBOMAssemblyPropertySets& sets, bool leadingLine) {
  struct Block {
    Kind kind;
    const char* list;
    const char* set;
  };
  static constexpr Block kBlocks[] = {{Kind::Ordinary, "UserDefinedAttributes", "UserDefinedAttribute"},
                                      {Kind::BIM, "BIMAttributes", "BIMAttribute"}};
  bool wrote = false;
  for (const Block& block : kBlocks) {
    const int count = sets.GetCount(block.kind);
    if (count == 0) continue;
    // If only BIM sets exist, `wrote` is still false here, so the BIM block counts as the first
    // and follows `leadingLine`.
    if (leadingLine || wrote) WriteEOL();
    wrote = true;
    OpenElementStart(block.list);
    OpenElementEnd();
    WriteEOL();
    for (int i = 0; i < count; ++i) {
      const TORVEBOMAssemblyPropertySet& set = *sets.GetSet(block.kind, i);
      OpenElementStart(block.set);
      WriteAttribute(TORVString(u"Name"), set.name);
      OpenElementEnd();
      WriteEOL();
      for (const TORVEBOMAssemblyParam& param : set.params) WriteUDAParam(param.name, param.value, param.valueType);
      CloseElement(block.set);
      WriteEOL();
    }
    CloseElement(block.list);
  }
  return wrote;
}

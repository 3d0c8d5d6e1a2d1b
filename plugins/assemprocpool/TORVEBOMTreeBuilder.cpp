/*
 * Copies the resolved model of a read E-BOM document into a neutral assembly tree. Build enters
 * the root document, then the registered documents and references, then the instances depth first,
 * and last links references to the nodes that define them. Maps from model object to tree index
 * let DocumentIndex and ReferenceIndex copy an object once, however many others point to it.
 * Exhausted memory shows in two ways: a refused document, reference, node or record sets m_full,
 * which Build turns into TORV_E_NOTDONE, while property sets and the registered lists throw
 * std::bad_alloc.
 */
#include "plugins/assemprocpool/TORVEBOMTreeBuilder.h"

#include <new>
#include <utility>

#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMReferenceObject.h"
#include "model/TORVEBOMRepObject.h"
#include "model/TORVEBOMUserDefinedAttributesObject.h"
#include "platform/base/TORVMessages.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "registry/TORVEBOMObject.h"

namespace {
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;

// Adds the set under its name first, then appends its parameters through the index that AddSet
// answered. Null sets and null properties are passed over. As a free function it has no m_full to
// set, so it throws on failure.
void CopySet(Kind kind, TORVEBOMUserDefinedAttributesObject* set, TORVEBOMAssemblyPropertySets& out) {
  if (set == nullptr) return;
  int index = out.AddSet(kind, set->GetName());
  if (index < 0) throw std::bad_alloc();
  for (int i = 0; i < set->GetNumberOfProperties(); ++i) {
    const TORVProperty* property = set->GetPropertyAt(i);
    if (property == nullptr) continue;
    TORVEBOMAssemblyParam param;
    param.name = property->GetName();
    param.value = property->GetValue();
    param.valueType = property->GetValueType();
    if (!out.AddParam(kind, index, param)) throw std::bad_alloc();
  }
}

// Documents and children carry their sets through the same operations.
template <class Carrier>
void CopySets(Carrier& carrier, TORVEBOMAssemblyPropertySets& out) {
  for (int i = 0; i < carrier.GetNumberOfPropertySets(); ++i) CopySet(Kind::Ordinary, carrier.GetPropertySetAt(i), out);
  for (int i = 0; i < carrier.GetNumberOfBIMPropertySets(); ++i) CopySet(Kind::BIM, carrier.GetBIMPropertySetAt(i), out);
}

// Asked before EditNodePropertySets, so that a node without sets does not get an empty object in
// the tree.
template <class Carrier>
bool HasSets(Carrier& carrier) {
  return carrier.GetNumberOfPropertySets() > 0 || carrier.GetNumberOfBIMPropertySets() > 0;
}

}  // namespace

TORVResult TORVEBOMTreeBuilder::Build() {
  TORVEBOMDocumentObjectHandle root;
  m_model.GetRootDocument(root);
  // Must run before AddRegistered: a document's role is fixed when it is first met, so a root
  // document met there would be entered as a definition or reference and keep that role.
  DocumentIndex(root, true);
  // Brings in documents and references that no instance uses, and gives them indexes in
  // registration order before the nodes ask for them.
  AddRegistered();
  TORVEBOMChildObjectHandle rootAssembly;
  if (root.IsValid()) root->GetRootAssembly(rootAssembly);
  if (rootAssembly.IsValid()) AddNodes(rootAssembly);
  // Needs m_nodes, which AddNodes fills.
  LinkDefinitionNodes();
  CopyReplacedRoots();
  CopyUnreadNames();
  // Tested first, so exhausted memory is reported even when the root assembly is missing too.
  if (m_full) return TORV_E_NOTDONE;
  return rootAssembly.IsValid() ? TORV_S_OK : TORV_E_NOTREADY;
}

void TORVEBOMTreeBuilder::CopyUnreadNames() {
  for (int i = 0; i < m_model.GetUnreadNameCount(); ++i) {
    TORVEBOMAssemblyUnreadName unread;
    m_model.GetUnreadName(i, unread.name, unread.count);
    // A failed add is only noted; the loop goes on and Build reports it at the end.
    if (!m_tree.AddUnreadName(unread)) m_full = true;
  }
}

void TORVEBOMTreeBuilder::CopyReplacedRoots() {
  for (int i = 0; i < m_model.GetReplacedRootCount(); ++i) {
    TORVEBOMReplacedRoot read;
    m_model.GetReplacedRoot(i, read);
    TORVEBOMAssemblyReplacedRoot replaced;
    replaced.line = read.line;
    replaced.instances = read.instances;
    if (!m_tree.AddReplacedRoot(replaced)) m_full = true;
  }
}

int TORVEBOMTreeBuilder::DocumentIndex(TORVEBOMDocumentObject* document, bool isRoot) {
  if (document == nullptr) return Tree::kNone;
  auto known = m_documents.find(document);
  // The stored index may be kNone from a failed add, so such a document is not tried again. The
  // key is the object's address: two objects with equal values get an entry each.
  if (known != m_documents.end()) return known->second;
  TORVEBOMAssemblyDocument values;
  document->GetName(values.name);
  document->GetType(values.type);
  document->GetFilePath(values.filePath);
  document->GetIdentifier(values.identifier);
  document->GetSourceUuid(values.sourceUuid);
  values.missing = document->GetIsFilePathMissing();
  values.role = isRoot                    ? TORVEBOMDocumentRole::Root
                : document->IsReference() ? TORVEBOMDocumentRole::Reference
                                          : TORVEBOMDocumentRole::Definition;
  // The sets go into `values` before AddDocument, which stores a copy.
  CopySets(*document, values.propertySets);
  int index = m_tree.AddDocument(values);
  if (index == Tree::kNone) m_full = true;
  m_documents.emplace(document, index);
  return index;
}

int TORVEBOMTreeBuilder::ReferenceIndex(TORVEBOMReferenceObject* reference) {
  if (reference == nullptr) return Tree::kNone;
  auto known = m_references.find(reference);
  if (known != m_references.end()) return known->second;
  TORVEBOMAssemblyReference values;
  reference->GetName(values.name);
  reference->GetIdentifier(values.identifier);
  reference->GetPID(values.pid);
  // Answers whether the representation exists. Its shape document goes through DocumentIndex, so
  // copying a reference can add documents to the tree.
  auto copyRep = [this](TORVEBOMRepObject* rep, TORVEBOMAssemblyRepresentation& out) {
    if (rep == nullptr) return false;
    rep->GetName(out.name);
    rep->GetIdentifier(out.identifier);
    rep->GetShapeId(out.shapeId);
    rep->GetShapeType(out.shapeType);
    TORVEBOMDocumentObjectHandle shape;
    rep->GetShapeDocument(shape);
    out.shapeDocument = DocumentIndex(shape);
    return true;
  };
  TORVEBOMRepObject* rep = nullptr;
  reference->GetLightRep(rep);
  values.hasLight = copyRep(rep, values.light);
  // Cleared so that the light representation cannot be taken for the detailed one if the call
  // leaves `rep` as it is.
  rep = nullptr;
  reference->GetDetailedRep(rep);
  values.hasDetailed = copyRep(rep, values.detailed);
  TORVEBOMDocumentObjectHandle source;
  reference->GetSourceDocument(source);
  values.sourceDocument = DocumentIndex(source);
  int index = m_tree.AddReference(values);
  if (index == Tree::kNone) m_full = true;
  m_references.emplace(reference, index);
  // Keeps the order of entry, which LinkDefinitionNodes then follows.
  m_referenceOrder.push_back(reference);
  return index;
}

// Walks the model depth first with a stack of its own, so deep nesting does not use up the call
// stack. A node is added before its children, which makes indexes pre-order: A with children B and
// C, and D under B, gives A 0, B 1, D 2, C 3.
void TORVEBOMTreeBuilder::AddNodes(TORVEBOMChildObject* rootAssembly) {
  // A frame holds the handles of its node's children. When the tree allows it, the
  // model's own slots are emptied as the frame takes them, and a child's handle goes
  // as soon as the child is copied and its children are taken: the model then shrinks
  // while the tree grows, whatever the shape (a chain as much as a wide level).
  struct Frame {
    TORVEBOMAssemblyVector<TORVEBOMChildObjectHandle> children;
    int node;
    std::size_t next;
  };
  const bool release = m_tree.GetReleaseSource();
  auto take = [release](TORVEBOMChildObject& parent, int node) {
    Frame frame{{}, node, 0};
    int count = 0;
    parent.GetChildCount(count);
    frame.children.resize(static_cast<std::size_t>(count));
    // All handles are taken before any slot is emptied, since the slot may be the only other thing
    // that keeps a child alive.
    for (int i = 0; i < count; ++i) parent.GetChild(i, frame.children[static_cast<std::size_t>(i)]);
    if (release)
      for (int i = count - 1; i >= 0; --i) parent.RemoveChildAt(i);  // from the end: nothing moves
    return frame;
  };
  // Besides the frame's handle (and the parent's slot when the model is kept), only a
  // child held elsewhere can be met twice or be a reference's definition: only those
  // are remembered.
  const std::uint64_t ownHolds = release ? 1 : 2;
  TORVEBOMAssemblyVector<Frame> stack;
  // The root is remembered whatever its count, so a cycle leading back to it is caught.
  int root = AddNode(Tree::kNone, *rootAssembly, true);
  if (root == Tree::kNone) return;
  stack.push_back(take(*rootAssembly, root));
  bool sharedSeen = false;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next >= frame.children.size()) {
      // `frame` refers to the popped entry, so the loop must start over and fetch the new top.
      stack.pop_back();
      continue;
    }
    TORVEBOMChildObjectHandle& held = frame.children[frame.next++];
    TORVEBOMChildObject* child = held;
    if (child == nullptr) continue;
    // A child met twice is shared or part of a cycle: the tree keeps its first place.
    if (m_nodes.count(child) != 0) {
      if (!sharedSeen) TORVWarning::Printf("An instance of the model appears more than once; its first place is kept.\n");
      sharedSeen = true;
      if (release) held = TORVEBOMChildObjectHandle();
      continue;
    }
    int node = AddNode(frame.node, *child, child->GetReferenceCount() > ownHolds);
    // AddNode has already set m_full, so the nodes added so far stay and Build answers
    // TORV_E_NOTDONE.
    if (node == Tree::kNone) return;
    // Taken before the handle is dropped, because that may destroy the child together with its
    // list of children.
    Frame below = take(*child, node);
    if (release) held = TORVEBOMChildObjectHandle();  // `child` may be gone from here on
    stack.push_back(std::move(below));  // `frame` and `held` may move here
  }
}

int TORVEBOMTreeBuilder::AddNode(int parent, TORVEBOMChildObject& child, bool remember) {
  TORVEBOMAssemblyNode values;
  child.GetName(values.name);
  child.GetIdentifier(values.identifier);
  child.GetConfigName(values.configName);
  child.GetRefLinkId(values.refLinkId);
  child.GetPID(values.pid);
  child.GetPName(values.pname);
  child.GetGUID(values.guid);
  child.GetTransform(values.transform.data());
  values.hasPosition = child.HasPosition();
  values.visible = child.GetVisible();
  values.suppressed = child.GetSuppressed();
  values.hasColor = child.GetColor(values.rgba.data());
  values.layer = child.GetLayer();
  TORVEBOMDocumentObjectHandle document;
  child.GetDocument(document);
  // Finds the index that AddRegistered gave, or enters a document that was not registered.
  values.document = DocumentIndex(document);
  child.GetSourceDocument(document);
  values.sourceDocument = DocumentIndex(document);
  TORVEBOMReferenceObject* reference = nullptr;
  child.GetReference(reference);
  values.reference = ReferenceIndex(reference);
  // Moves the texts out of `values`, which must not be read afterwards.
  int node = m_tree.AddNode(parent, std::move(values));
  if (node == Tree::kNone) {
    m_full = true;
    return node;
  }
  // Only remembered children can be recognised on a second meeting or found by
  // LinkDefinitionNodes.
  if (remember) m_nodes.emplace(&child, node);
  if (HasSets(child)) {
    // The pointer leads into an array that grows as further nodes get sets, so it is used at once
    // and not kept.
    TORVEBOMAssemblyPropertySets* sets = m_tree.EditNodePropertySets(node);
    if (sets == nullptr) throw std::bad_alloc();
    CopySets(child, *sets);
  }
  return node;
}

void TORVEBOMTreeBuilder::AddRegistered() {
  TORVDynamicArray<TORVEBOMDocumentObjectHandle> documents;
  TORVDynamicArray<TORVEBOMReferenceObject*> references;
  if (!m_model.GetRegisteredDocuments(documents) || !m_model.GetRegisteredReferences(references))
    throw std::bad_alloc();
  // Documents go first, so those that the references name already have their index. The root
  // document, if there is one, is found in the map and not entered twice.
  for (TORVEBOMDocumentObjectHandle& document : documents) DocumentIndex(document);
  for (TORVEBOMReferenceObject* reference : references) ReferenceIndex(reference);
}

void TORVEBOMTreeBuilder::LinkDefinitionNodes() {
  for (TORVEBOMReferenceObject* reference : m_referenceOrder) {
    // A reference whose add failed is stored as kNone, for which GetReference answers null.
    TORVEBOMAssemblyReference* entry = m_tree.GetReference(m_references[reference]);
    if (entry == nullptr) continue;
    TORVEBOMChildObjectHandle definition;
    reference->GetDefinitionChild(definition);
    // A reference without a definition child searches for null, which is never a key, and so gets
    // kNone.
    auto node = m_nodes.find(definition);
    // A definition child that the link pass removed afterwards is in no tree.
    entry->definitionNode = node != m_nodes.end() ? node->second : Tree::kNone;
  }
}

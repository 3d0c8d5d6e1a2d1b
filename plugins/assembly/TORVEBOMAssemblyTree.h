#pragma once
#include <cstdint>
#include <memory>

#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"
#include "platform/base/TORVUnitValue.h"
#include "plugins/assembly/TORVEBOMAssemblyDocument.h"
#include "plugins/assembly/TORVEBOMAssemblyExport.h"
#include "plugins/assembly/TORVEBOMAssemblyNode.h"
#include "plugins/assembly/TORVEBOMAssemblyPropertySets.h"
#include "plugins/assembly/TORVEBOMAssemblyReference.h"
#include "plugins/assembly/TORVEBOMAssemblyReplacedRoot.h"
#include "plugins/assembly/TORVEBOMAssemblyUnreadName.h"
#include "plugins/assembly/TORVEBOMAssemblyVector.h"

// The neutral assembly tree: one root assembly with nested instances, the documents
// and references they resolved to, and the length unit. Nodes, documents and
// references live in arrays and are addressed by index; children are sibling lists
// of indexes, so no operation recurses. The tree owns
// everything in it; copies are deep. Nodes are only ever added, so an index stays
// valid until Clear.
class TORVEBOMASSEMBLY_EXPORT TORVEBOMAssemblyTree : public TORVMemoryManaged {
 public:
  static constexpr int kNone = -1;

  TORVEBOMAssemblyTree() = default;

  // Millimetre until set.
  TORVUnit GetUnit() const noexcept { return m_unit; }
  void SetUnit(TORVUnit unit) noexcept { m_unit = unit; }

  // Whether an import may let go of each part of its source model once it is copied,
  // so that the model and the tree are never held in full at the same time. Off by
  // default (the source stays whole); a host with no further use for the model turns
  // it on. Kept by Clear.
  bool GetReleaseSource() const noexcept { return m_releaseSource; }
  void SetReleaseSource(bool release) noexcept { m_releaseSource = release; }

  // Back to an empty tree in millimetres.
  void Clear() noexcept;
  // Makes room for `nodes` nodes at once; false when memory is exhausted.
  bool Reserve(int nodes) noexcept;

  // Appends a copy; answers its index, kNone when memory is exhausted.
  int AddDocument(const TORVEBOMAssemblyDocument& document) noexcept;
  int GetDocumentCount() const noexcept { return static_cast<int>(m_documents.size()); }
  // The document of role Root (the root node links none), the first when several
  // claim it; kNone without one.
  int GetRootDocument() const noexcept;
  // Null for an index outside 0 ... count-1.
  const TORVEBOMAssemblyDocument* GetDocument(int index) const noexcept;
  TORVEBOMAssemblyDocument* GetDocument(int index) noexcept;

  // Appends a copy; answers its index, kNone when memory is exhausted.
  int AddReference(const TORVEBOMAssemblyReference& reference) noexcept;
  int GetReferenceCount() const noexcept { return static_cast<int>(m_references.size()); }
  // Null for an index outside 0 ... count-1.
  const TORVEBOMAssemblyReference* GetReference(int index) const noexcept;
  TORVEBOMAssemblyReference* GetReference(int index) noexcept;

  // Adds a node after the last child of `parent`; with kNone as parent the node
  // becomes the root. Answers its index, or kNone (tree unchanged) when the parent
  // does not exist, a root exists already, or memory is exhausted.
  int AddNode(int parent, const TORVEBOMAssemblyNode& values) noexcept;
  // The same, taking the values' texts over.
  int AddNode(int parent, TORVEBOMAssemblyNode&& values) noexcept;
  int GetRoot() const noexcept { return m_slots.items.empty() ? kNone : 0; }
  int GetNodeCount() const noexcept { return static_cast<int>(m_slots.items.size()); }
  // Null for an index outside 0 ... count-1. The values may be changed in place.
  const TORVEBOMAssemblyNode* GetNode(int node) const noexcept;
  TORVEBOMAssemblyNode* GetNode(int node) noexcept;

  // The structure queries answer kNone (or 0 children) for an index that is no node.
  int GetParent(int node) const noexcept;
  int GetChildCount(int node) const noexcept;
  int GetFirstChild(int node) const noexcept;
  int GetNextSibling(int node) const noexcept;
  // Walks the sibling list, so it costs `index` steps: loop with GetFirstChild and
  // GetNextSibling instead.
  int GetChild(int node, int index) const noexcept;
  // The root is at depth 0; kNone for an index that is no node.
  int GetDepth(int node) const noexcept;

  // The names from the root down to `node`, joined by '/', each with '\\', '/' and '['
  // written "\\\\", "\\/" and "\\["; a node without a name shows as "[i]", its position
  // under its parent, and one whose name an earlier sibling has too as "name[i]", so
  // that every node has a path of its own. With maxComponents above 0, a deeper path
  // keeps only its last maxComponents names behind ".../". Empty for an index that is
  // no node.
  TORVString GetPath(int node, int maxComponents = 0) const;
  // The node that a path of GetPath's form names: a component "name" matches the first
  // child of that name, "[i]" the child at position i and "name[i]" the child at
  // position i if it has that name. kNone when nothing matches. FindNode(GetPath(n))
  // is n for every node.
  int FindNode(const TORVString& path) const;
  // The position the node's path component shows ("[i]"): its place under its parent
  // for a node without a name or one whose name an earlier sibling has too; -1 for
  // none. Asked for the children of one parent in order, each costs a step.
  int GetShownPosition(int node) const noexcept;

  // The node's property sets; an empty object for a node without any or an index
  // that is no node.
  const TORVEBOMAssemblyPropertySets& GetNodePropertySets(int node) const noexcept;
  // Creates the node's property sets on first use; null for an index that is no node
  // or when memory is exhausted.
  TORVEBOMAssemblyPropertySets* EditNodePropertySets(int node) noexcept;

  // Root elements of the file that replaced an earlier root assembly, in file order:
  // what the reading lost, for checks to report. Not written and not compared.
  // AddReplacedRoot answers false when memory is exhausted.
  bool AddReplacedRoot(const TORVEBOMAssemblyReplacedRoot& replaced) noexcept;
  int GetReplacedRootCount() const noexcept { return static_cast<int>(m_replacedRoots.size()); }
  // Null for an index outside 0 ... count-1.
  const TORVEBOMAssemblyReplacedRoot* GetReplacedRoot(int index) const noexcept;

  // Elements and attributes of the file that the reading did not take, per name in
  // the order first met: what checks report and writers say they did not carry. Not
  // written and not compared. AddUnreadName answers false when memory is exhausted.
  bool AddUnreadName(const TORVEBOMAssemblyUnreadName& unread) noexcept;
  int GetUnreadNameCount() const noexcept { return static_cast<int>(m_unreadNames.size()); }
  // Null for an index outside 0 ... count-1.
  const TORVEBOMAssemblyUnreadName* GetUnreadName(int index) const noexcept;

 private:
  struct Slot : TORVMemoryManaged {
    TORVEBOMAssemblyNode values;
    std::int32_t parent = kNone;
    std::int32_t firstChild = kNone;
    std::int32_t lastChild = kNone;
    std::int32_t nextSibling = kNone;
    std::int32_t childCount = 0;
    std::int32_t propertySets = kNone;  // index into m_nodePropertySets
  };

  // Each slot in a block of its own, copied deeply with the tree: no block ever moves
  // or doubles, and a slot fits into the pieces that an import releasing its source
  // model has just freed, so the model's memory becomes the tree's.
  struct SlotList {
    TORVEBOMAssemblyVector<std::unique_ptr<Slot>> items;
    SlotList() = default;
    SlotList(const SlotList& other);
    SlotList& operator=(const SlotList& other);
    SlotList(SlotList&&) noexcept = default;
    SlotList& operator=(SlotList&&) noexcept = default;
    ~SlotList() = default;
  };

  bool IsNode(int node) const noexcept { return node >= 0 && node < GetNodeCount(); }
  Slot& SlotAt(int node) noexcept { return *m_slots.items[static_cast<std::size_t>(node)]; }
  const Slot& SlotAt(int node) const noexcept { return *m_slots.items[static_cast<std::size_t>(node)]; }


  // A number of its own for every tree made or copied, never reused: what a thread's
  // cursor over the siblings of the last path asked for is known to belong to.
  struct Serial {
    Serial() noexcept : value(Next()) {}
    Serial(const Serial&) noexcept : value(Next()) {}
    Serial& operator=(const Serial&) noexcept {
      value = Next();
      return *this;
    }
    static std::uint64_t Next() noexcept;
    std::uint64_t value;
  };

  Serial m_serial;
  TORVUnit m_unit = TORV_UNIT_MILLIMETER;
  SlotList m_slots;
  bool m_releaseSource = false;
  TORVEBOMAssemblyVector<TORVEBOMAssemblyPropertySets> m_nodePropertySets;
  TORVEBOMAssemblyVector<TORVEBOMAssemblyDocument> m_documents;
  TORVEBOMAssemblyVector<TORVEBOMAssemblyReference> m_references;
  TORVEBOMAssemblyVector<TORVEBOMAssemblyReplacedRoot> m_replacedRoots;
  TORVEBOMAssemblyVector<TORVEBOMAssemblyUnreadName> m_unreadNames;
};

#include "plugins/assembly/TORVEBOMAssemblyTree.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

namespace {
const TORVEBOMAssemblyPropertySets& EmptyPropertySets() noexcept {
  static const TORVEBOMAssemblyPropertySets empty;
  return empty;
}

// The position written in a "[i]" component, or -1 when the text is not of that form.
int BracketedPosition(const TORVString& component) noexcept {
  int size = component.length();
  if (size < 3 || component.charAt(0) != u'[' || component.charAt(size - 1) != u']') return -1;
  long position = 0;
  for (int i = 1; i < size - 1; ++i) {
    char16_t unit = component.charAt(i);
    if (unit < u'0' || unit > u'9') return -1;
    position = position * 10 + (unit - u'0');
    if (position > INT_MAX) return -1;
  }
  return static_cast<int>(position);
}
}  // namespace

TORVEBOMAssemblyTree::SlotList::SlotList(const SlotList& other) {
  items.reserve(other.items.size());
  for (const std::unique_ptr<Slot>& slot : other.items) items.push_back(std::unique_ptr<Slot>(new Slot(*slot)));
}

TORVEBOMAssemblyTree::SlotList& TORVEBOMAssemblyTree::SlotList::operator=(const SlotList& other) {
  if (this != &other) {
    SlotList copy(other);
    items.swap(copy.items);
  }
  return *this;
}

void TORVEBOMAssemblyTree::Clear() noexcept {
  m_unit = TORV_UNIT_MILLIMETER;
  m_slots.items.clear();
  m_nodePropertySets.clear();
  m_documents.clear();
  m_references.clear();
  m_replacedRoots.clear();
  m_unreadNames.clear();
}

bool TORVEBOMAssemblyTree::AddUnreadName(const TORVEBOMAssemblyUnreadName& unread) noexcept {
  try {
    m_unreadNames.push_back(unread);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

const TORVEBOMAssemblyUnreadName* TORVEBOMAssemblyTree::GetUnreadName(int index) const noexcept {
  return index >= 0 && index < GetUnreadNameCount() ? &m_unreadNames[static_cast<std::size_t>(index)] : nullptr;
}

bool TORVEBOMAssemblyTree::AddReplacedRoot(const TORVEBOMAssemblyReplacedRoot& replaced) noexcept {
  try {
    m_replacedRoots.push_back(replaced);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

const TORVEBOMAssemblyReplacedRoot* TORVEBOMAssemblyTree::GetReplacedRoot(int index) const noexcept {
  return index >= 0 && index < GetReplacedRootCount() ? &m_replacedRoots[static_cast<std::size_t>(index)] : nullptr;
}

bool TORVEBOMAssemblyTree::Reserve(int nodes) noexcept {
  if (nodes <= 0) return true;
  try {
    m_slots.items.reserve(static_cast<std::size_t>(nodes));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

int TORVEBOMAssemblyTree::AddDocument(const TORVEBOMAssemblyDocument& document) noexcept {
  if (m_documents.size() >= static_cast<std::size_t>(INT_MAX)) return kNone;
  try {
    m_documents.push_back(document);
  } catch (const std::bad_alloc&) {
    return kNone;
  }
  return GetDocumentCount() - 1;
}

const TORVEBOMAssemblyDocument* TORVEBOMAssemblyTree::GetDocument(int index) const noexcept {
  return index >= 0 && index < GetDocumentCount() ? &m_documents[static_cast<std::size_t>(index)] : nullptr;
}

TORVEBOMAssemblyDocument* TORVEBOMAssemblyTree::GetDocument(int index) noexcept {
  return index >= 0 && index < GetDocumentCount() ? &m_documents[static_cast<std::size_t>(index)] : nullptr;
}

int TORVEBOMAssemblyTree::AddReference(const TORVEBOMAssemblyReference& reference) noexcept {
  if (m_references.size() >= static_cast<std::size_t>(INT_MAX)) return kNone;
  try {
    m_references.push_back(reference);
  } catch (const std::bad_alloc&) {
    return kNone;
  }
  return GetReferenceCount() - 1;
}

const TORVEBOMAssemblyReference* TORVEBOMAssemblyTree::GetReference(int index) const noexcept {
  return index >= 0 && index < GetReferenceCount() ? &m_references[static_cast<std::size_t>(index)] : nullptr;
}

TORVEBOMAssemblyReference* TORVEBOMAssemblyTree::GetReference(int index) noexcept {
  return index >= 0 && index < GetReferenceCount() ? &m_references[static_cast<std::size_t>(index)] : nullptr;
}

int TORVEBOMAssemblyTree::AddNode(int parent, const TORVEBOMAssemblyNode& values) noexcept {
  try {
    return AddNode(parent, TORVEBOMAssemblyNode(values));
  } catch (const std::bad_alloc&) {
    return kNone;
  }
}

int TORVEBOMAssemblyTree::AddNode(int parent, TORVEBOMAssemblyNode&& values) noexcept {
  const int node = GetNodeCount();
  if (parent == kNone ? node != 0 : !IsNode(parent)) return kNone;
  if (node >= INT_MAX) return kNone;
  try {
    std::unique_ptr<Slot> slot(new Slot());
    slot->values = std::move(values);
    slot->parent = parent;
    m_slots.items.push_back(std::move(slot));
  } catch (const std::bad_alloc&) {
    return kNone;
  }
  if (parent != kNone) {
    Slot& up = SlotAt(parent);
    if (up.lastChild == kNone)
      up.firstChild = node;
    else
      SlotAt(up.lastChild).nextSibling = node;
    up.lastChild = node;
    ++up.childCount;
  }
  return node;
}

const TORVEBOMAssemblyNode* TORVEBOMAssemblyTree::GetNode(int node) const noexcept {
  return IsNode(node) ? &SlotAt(node).values : nullptr;
}

TORVEBOMAssemblyNode* TORVEBOMAssemblyTree::GetNode(int node) noexcept {
  return IsNode(node) ? &SlotAt(node).values : nullptr;
}

int TORVEBOMAssemblyTree::GetParent(int node) const noexcept {
  return IsNode(node) ? SlotAt(node).parent : kNone;
}

int TORVEBOMAssemblyTree::GetChildCount(int node) const noexcept {
  return IsNode(node) ? SlotAt(node).childCount : 0;
}

int TORVEBOMAssemblyTree::GetFirstChild(int node) const noexcept {
  return IsNode(node) ? SlotAt(node).firstChild : kNone;
}

int TORVEBOMAssemblyTree::GetNextSibling(int node) const noexcept {
  return IsNode(node) ? SlotAt(node).nextSibling : kNone;
}

int TORVEBOMAssemblyTree::GetChild(int node, int index) const noexcept {
  if (index < 0 || index >= GetChildCount(node)) return kNone;
  int child = GetFirstChild(node);
  for (int i = 0; i < index; ++i) child = GetNextSibling(child);
  return child;
}

int TORVEBOMAssemblyTree::GetDepth(int node) const noexcept {
  if (!IsNode(node)) return kNone;
  int depth = 0;
  for (int up = GetParent(node); up != kNone; up = GetParent(up)) ++depth;
  return depth;
}

int TORVEBOMAssemblyTree::PositionUnderParent(int node) const noexcept {
  int parent = GetParent(node);
  if (parent == kNone) return 0;
  int position = 0;
  for (int child = GetFirstChild(parent); child != node && child != kNone; child = GetNextSibling(child)) ++position;
  return position;
}

TORVString TORVEBOMAssemblyTree::Component(int node) const {
  const TORVString& name = SlotAt(node).values.name;
  if (!name.isEmpty()) return name;
  char text[16];
  std::snprintf(text, sizeof text, "[%d]", PositionUnderParent(node));
  return TORVString(text, "US-ASCII");
}

TORVString TORVEBOMAssemblyTree::GetPath(int node, int maxComponents) const {
  if (!IsNode(node)) return TORVString();
  TORVEBOMAssemblyVector<int> chain;
  bool cut = false;
  for (int up = node; up != kNone; up = GetParent(up)) {
    if (maxComponents > 0 && static_cast<int>(chain.size()) == maxComponents) {
      cut = true;
      break;
    }
    chain.push_back(up);
  }
  TORVString path;
  if (cut) path = TORVString(u".../");
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) path += TORVString(u'/');
    path += Component(*it);
  }
  return path;
}

int TORVEBOMAssemblyTree::FindNode(const TORVString& path) const {
  if (GetNodeCount() == 0 || path.isEmpty()) return kNone;
  int current = kNone;  // the node whose children the next component is matched against
  int begin = 0;
  while (begin <= path.length()) {
    int end = begin;
    while (end < path.length() && path.charAt(end) != u'/') ++end;
    TORVString component = path.substring(begin, end);
    int found = kNone;
    if (current == kNone) {
      int root = GetRoot();
      if (SlotAt(0).values.name.equals(component) || BracketedPosition(component) == 0) found = root;
    } else {
      for (int child = GetFirstChild(current); child != kNone && found == kNone; child = GetNextSibling(child))
        if (SlotAt(child).values.name.equals(component)) found = child;
      if (found == kNone) found = GetChild(current, BracketedPosition(component));
    }
    if (found == kNone) return kNone;
    current = found;
    begin = end + 1;
  }
  return current;
}

const TORVEBOMAssemblyPropertySets& TORVEBOMAssemblyTree::GetNodePropertySets(int node) const noexcept {
  if (!IsNode(node)) return EmptyPropertySets();
  int index = SlotAt(node).propertySets;
  return index == kNone ? EmptyPropertySets() : m_nodePropertySets[static_cast<std::size_t>(index)];
}

TORVEBOMAssemblyPropertySets* TORVEBOMAssemblyTree::EditNodePropertySets(int node) noexcept {
  if (!IsNode(node)) return nullptr;
  Slot& slot = SlotAt(node);
  if (slot.propertySets == kNone) {
    try {
      m_nodePropertySets.emplace_back();
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    slot.propertySets = static_cast<std::int32_t>(m_nodePropertySets.size() - 1);
  }
  return &m_nodePropertySets[static_cast<std::size_t>(slot.propertySets)];
}

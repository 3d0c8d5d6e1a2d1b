/*
 * Stores an assembly tree as slots linked by index: parent, first and last child, next sibling.
 * AddNode takes the root first and then each child after its parent, so a parent's index is
 * smaller than its children's. Documents, references and property sets lie in lists of their own
 * and are also reached by index. GetPath climbs from a node to the root and writes names, adding
 * the position from GetShownPosition where a name alone is not enough; FindNode reads such a path
 * back from the root down. Lookups answer null, kNone or an empty value for a bad index.
 */
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <unordered_map>

#include "plugins/assembly/TORVEBOMAssemblyText.h"

namespace {
// One shared empty object lets GetNodePropertySets answer a reference even for a bad index or a
// node without sets.
const TORVEBOMAssemblyPropertySets& EmptyPropertySets() noexcept {
  static const TORVEBOMAssemblyPropertySets empty;
  return empty;
}

// The position written in a "[i]" component, or -1 when the text is not of that form.
int BracketedPosition(const TORVString& component) noexcept {
  int size = component.length();
  // At least one digit is required: "[12]" gives 12, while "[]" gives -1.
  if (size < 3 || component.charAt(0) != u'[' || component.charAt(size - 1) != u']') return -1;
  long position = 0;
  for (int i = 1; i < size - 1; ++i) {
    char16_t unit = component.charAt(i);
    if (unit < u'0' || unit > u'9') return -1;
    position = position * 10 + (unit - u'0');
    // Tested after each digit, so a long run of digits is refused early: "[2147483648]" gives -1.
    if (position > INT_MAX) return -1;
  }
  return static_cast<int>(position);
}

TORVString BracketText(int position) {
  char text[16];
  std::snprintf(text, sizeof text, "[%d]", position);
  return TORVString(text, "US-ASCII");
}
}  // namespace

// Each slot is copied into an allocation of its own. The links are indexes, not pointers, so they
// hold in the copy unchanged.
TORVEBOMAssemblyTree::SlotList::SlotList(const SlotList& other) {
  items.reserve(other.items.size());
  for (const std::unique_ptr<Slot>& slot : other.items) items.push_back(std::unique_ptr<Slot>(new Slot(*slot)));
}

TORVEBOMAssemblyTree::SlotList& TORVEBOMAssemblyTree::SlotList::operator=(const SlotList& other) {
  if (this != &other) {
    // The copy is completed before the swap, so if it throws this list keeps its slots; the old
    // ones are freed with the temporary.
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
    // This sets aside room for the slot pointers only; each slot is still allocated in AddNode,
    // which can fail after a successful Reserve.
    m_slots.items.reserve(static_cast<std::size_t>(nodes));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

int TORVEBOMAssemblyTree::GetRootDocument() const noexcept {
  for (int i = 0; i < GetDocumentCount(); ++i)
    if (m_documents[static_cast<std::size_t>(i)].role == TORVEBOMDocumentRole::Root) return i;
  return kNone;
}

int TORVEBOMAssemblyTree::AddDocument(const TORVEBOMAssemblyDocument& document) noexcept {
  // Indexes are handed out as int, so the list must not outgrow that type.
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
    // The copy can run out of memory too, so it is made inside the try: this method is noexcept.
    return AddNode(parent, TORVEBOMAssemblyNode(values));
  } catch (const std::bad_alloc&) {
    return kNone;
  }
}

int TORVEBOMAssemblyTree::AddNode(int parent, TORVEBOMAssemblyNode&& values) noexcept {
  const int node = GetNodeCount();
  // Only the first node may come without a parent, and it must: in an empty tree kNone gives node
  // 0, and a second call with kNone is refused.
  if (parent == kNone ? node != 0 : !IsNode(parent)) return kNone;
  if (node >= INT_MAX) return kNone;
  try {
    std::unique_ptr<Slot> slot(new Slot());
    // When the later push_back fails, the caller's values have already been moved from.
    slot->values = std::move(values);
    slot->parent = parent;
    m_slots.items.push_back(std::move(slot));
  } catch (const std::bad_alloc&) {
    return kNone;
  }
  // Links change only once the slot is stored, so a failed addition leaves the siblings as they
  // were. With nodes 1 and 4 added under 0, node 0 has firstChild 1, lastChild 4 and childCount 2,
  // and node 1 has nextSibling 4. Keeping lastChild spares a walk along the list at each addition.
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
  // Each slot has its own allocation, so this pointer stays good while further nodes are added,
  // until the slots are cleared or replaced.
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
  // A bad node has a child count of 0, so this test refuses it for every index.
  if (index < 0 || index >= GetChildCount(node)) return kNone;
  int child = GetFirstChild(node);
  // Walks the sibling links, so the cost grows with the index; to visit all children, use
  // GetFirstChild and GetNextSibling.
  for (int i = 0; i < index; ++i) child = GetNextSibling(child);
  return child;
}

int TORVEBOMAssemblyTree::GetDepth(int node) const noexcept {
  if (!IsNode(node)) return kNone;
  // The root has depth 0, its children 1.
  int depth = 0;
  for (int up = GetParent(node); up != kNone; up = GetParent(up)) ++depth;
  return depth;
}

std::uint64_t TORVEBOMAssemblyTree::Serial::Next() noexcept {
  static std::atomic<std::uint64_t> last{0};
  // The first number given is 1, so the 0 that a fresh SiblingCursors starts with equals none of
  // the first numbers handed out. The counter is atomic so that threads draw different ones.
  return ++last;
}

namespace {
// Where the last look along one sibling list stopped: paths asked for in the order of
// the children cost each child once, not a walk from the first child each.
struct SiblingCursor {
  int last = -1;      // the last child counted
  int position = -1;  // its position
  // The first child of each name hash seen, so that "has an earlier sibling this
  // name" is one look-up.
  std::unordered_map<std::uint64_t, int> firstOfName;
};

// The cursors of one thread, by parent, for one tree at a time; a path's ancestors
// each keep theirs. Dropped all at once past kCursors parents.
struct SiblingCursors {
  static constexpr std::size_t kCursors = 64;
  std::uint64_t tree = 0;
  std::unordered_map<int, SiblingCursor> byParent;
};

// Hashes whole UTF-16 units. Equal names give equal hashes, but two names can share one, so a hit
// must be confirmed by comparing the names.
std::uint64_t NameHash(const TORVString& name) noexcept {
  std::uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < name.length(); ++i) {
    hash ^= name.data()[i];
    hash *= 1099511628211ull;
  }
  return hash;
}
}  // namespace

// Answers the position, from 0, that a path must show, or -1 when the name alone will do. Children
// named "A", "B", "A" and "" give -1, -1, 2 and 3: only a repeated or an empty name needs one. The
// cursor of the parent is moved forward to the node, noting names on the way.
int TORVEBOMAssemblyTree::GetShownPosition(int node) const noexcept {
  if (!IsNode(node)) return -1;
  const int parent = GetParent(node);
  const TORVString& name = SlotAt(node).values.name;
  // With no earlier sibling to share a name with, only an empty name needs a position, and that is
  // 0.
  if (parent == kNone || GetFirstChild(parent) == node) return name.isEmpty() ? 0 : -1;
  try {
    // One set of cursors per thread, so this const method changes them without a lock.
    thread_local SiblingCursors cursors;
    if (cursors.tree != m_serial.value || cursors.byParent.size() >= SiblingCursors::kCursors) {
      cursors.tree = m_serial.value;
      cursors.byParent.clear();
    }
    SiblingCursor& cursor = cursors.byParent[parent];
    // Siblings are appended in order, so an earlier sibling has a smaller index.
    if (cursor.last > node) cursor = SiblingCursor();
    int shared = -1;  // an earlier sibling whose name has the same hash
    auto count = [&](int child) {
      ++cursor.position;
      cursor.last = child;
      const TORVString& other = SlotAt(child).values.name;
      // emplace leaves an existing entry alone, so the map keeps the earliest child of each hash.
      if (!other.isEmpty()) cursor.firstOfName.emplace(NameHash(other), child);
    };
    if (cursor.last < 0) count(GetFirstChild(parent));
    while (cursor.last != node) {
      const int next = GetNextSibling(cursor.last);
      if (next == kNone) break;
      // Looked up before count(next) enters the node itself, so a hit here is an earlier sibling.
      if (next == node && !name.isEmpty()) {
        auto found = cursor.firstOfName.find(NameHash(name));
        if (found != cursor.firstOfName.end()) shared = found->second;
      }
      count(next);
    }
    if (cursor.last != node) return -1;  // not among its parent's children: cannot happen
    if (name.isEmpty()) return cursor.position;
    if (shared < 0) {
      // Asked again for the same node: its name's first child as it stands.
      auto found = cursor.firstOfName.find(NameHash(name));
      // No entry, or the node's own, means that no earlier sibling has this name.
      if (found == cursor.firstOfName.end() || found->second == node) return -1;
      shared = found->second;
    }
    // Equal hashes are not proof: if the names differ, the plain walk below decides.
    if (SlotAt(shared).values.name.equals(name)) return cursor.position;
  } catch (const std::bad_alloc&) {
  }
  // Out of memory, or two names of one hash: counted along the list.
  int position = 0;
  bool earlier = false;
  for (int child = GetFirstChild(parent); child != node && child != kNone; child = GetNextSibling(child)) {
    earlier = earlier || (!name.isEmpty() && SlotAt(child).values.name.equals(name));
    ++position;
  }
  return name.isEmpty() || earlier ? position : -1;
}

TORVString TORVEBOMAssemblyTree::GetPath(int node, int maxComponents) const {
  if (!IsNode(node)) return TORVString();
  TORVEBOMAssemblyVector<int> chain;
  bool cut = false;
  for (int up = node; up != kNone; up = GetParent(up)) {
    // Tested before adding, so the cut is marked only when an ancestor is left out; a path of
    // exactly maxComponents nodes stays unmarked. Zero or less means no limit.
    if (maxComponents > 0 && static_cast<int>(chain.size()) == maxComponents) {
      cut = true;
      break;
    }
    chain.push_back(up);
  }
  std::string path;
  if (cut) path = ".../";
  // The chain runs from the node up to the root, so it is written backwards: 7, 2, 0 comes out as
  // 0, 2, 7.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) path += '/';
    TORVEBOMAssemblyAppendPathComponent(path, SlotAt(*it).values.name, GetShownPosition(*it));
  }
  return TORVString(path.data(), path.size(), "UTF-8");
}

// Matches one component per level and does not go back: once a child is chosen, a later mismatch
// answers kNone even if a sibling of the same name would have fitted.
int TORVEBOMAssemblyTree::FindNode(const TORVString& path) const {
  if (GetNodeCount() == 0 || path.isEmpty()) return kNone;
  const char16_t* units = path.data();
  const int length = path.length();
  int current = kNone;  // the node whose children the next component is matched against
  std::u16string name;
  for (int at = 0;; ++at) {
    // One component: escapes undone, an unescaped "[i]" at its end taken apart.
    name.clear();
    // Index in the unescaped name of the last '[' written without a backslash. For "P\[1][2]" the
    // name becomes "P[1][2]" and bracket is 4, which leaves the name "P[1]" and position 2.
    std::size_t bracket = std::u16string::npos;
    for (; at < length && units[at] != u'/'; ++at) {
      // A backslash that ends the path has nothing to escape and is kept as a plain character.
      if (units[at] == u'\\' && at + 1 < length) {
        name += units[++at];
        continue;
      }
      if (units[at] == u'[') bracket = name.size();
      name += units[at];
    }
    int position = -1;
    if (bracket != std::u16string::npos) {
      position = BracketedPosition(TORVString(name.data() + bracket, name.size() - bracket));
      // The bracket is cut off only when it is a whole position at the end; "A[1]b" stays a name.
      if (position >= 0) name.resize(bracket);
    }
    const TORVString wanted(name.data(), name.size());
    int found = kNone;
    // An empty name matches any node, so "[3]" picks a child by position alone.
    auto matches = [&](int node) { return wanted.isEmpty() || SlotAt(node).values.name.equals(wanted); };
    if (current == kNone) {
      // The root has no siblings, so the only position it accepts is 0; without one, a name is
      // required.
      if (position <= 0 && (position == 0 || !wanted.isEmpty()) && matches(GetRoot())) found = GetRoot();
    } else if (position >= 0) {
      // Position and name must both fit, so a child of another name at that place is not taken.
      const int child = GetChild(current, position);
      if (child != kNone && matches(child)) found = child;
    } else {
      // The first child of that name is the right one, as GetShownPosition gives a position to
      // later ones.
      for (int child = GetFirstChild(current); child != kNone && found == kNone; child = GetNextSibling(child))
        if (SlotAt(child).values.name.equals(wanted)) found = child;
    }
    // A path written before brackets were escaped: the component as one name.
    if (found == kNone && position >= 0 && bracket != std::u16string::npos && current != kNone) {
      const TORVString literal = wanted + BracketText(position);
      for (int child = GetFirstChild(current); child != kNone && found == kNone; child = GetNextSibling(child))
        if (SlotAt(child).values.name.equals(literal)) found = child;
    }
    if (found == kNone) return kNone;
    current = found;
    // The inner loop stopped at the end of the path, not at a '/', so this was the last component.
    if (at >= length) return current;
  }
}

const TORVEBOMAssemblyPropertySets& TORVEBOMAssemblyTree::GetNodePropertySets(int node) const noexcept {
  if (!IsNode(node)) return EmptyPropertySets();
  int index = SlotAt(node).propertySets;
  return index == kNone ? EmptyPropertySets() : m_nodePropertySets[static_cast<std::size_t>(index)];
}

TORVEBOMAssemblyPropertySets* TORVEBOMAssemblyTree::EditNodePropertySets(int node) noexcept {
  if (!IsNode(node)) return nullptr;
  Slot& slot = SlotAt(node);
  // An entry is made at the first edit only, so nodes without property sets cost just an index. If
  // memory runs out, the slot keeps kNone and a later call can try again.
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

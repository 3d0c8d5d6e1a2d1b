/*
 * Compares two revisions of an assembly tree and lists their differences, either instance by
 * instance or as total quantities per document. The structure comparison first pairs instances
 * top-down from the roots: children of paired parents meet through hashed keys, leftovers go to
 * two pools, and the pools are searched for moved instances, whose own children then go through
 * the same steps until no new move turns up. Only once the pairing is final are B and then A
 * walked, because added, removed and changed all follow from the finished match tables. The
 * quantity comparison uses none of that state.
 */
#include "bom/TORVEBOMBomDiff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "bom/TORVEBOMBomWalk.h"
#include "bom/internal/TORVEBOMBomTrail.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace {
using Tree = TORVEBOMAssemblyTree;
using Change = TORVEBOMBomChange;
using Kind = TORVEBOMBomChangeKind;

// Copies the UTF-16 units into a standard string, which has the std::hash that the maps and sets
// here need for their keys.
std::u16string Units(const TORVString& text) { return std::u16string(text.data(), static_cast<std::size_t>(text.length())); }

// Continues from the hash passed in, so calls can be chained: KeyHash feeds the hash of the
// document key into the hash of the name.
std::uint64_t Hash(const TORVString& text, std::uint64_t hash) {
  for (int i = 0; i < text.length(); ++i) {
    hash ^= text.data()[i];
    hash *= 1099511628211ull;
  }
  return (hash ^ 0xFFFFu) * 1099511628211ull;  // ends the text, so "ab"+"c" differs from "a"+"bc"
}

// Returns a reference, so the case without a document needs a static empty string that outlives
// the call.
const TORVString& DocumentKey(const Tree& tree, const TORVEBOMAssemblyNode& node) {
  static const TORVString kNone;
  const TORVEBOMAssemblyDocument* document = tree.GetDocument(node.document);
  return document == nullptr ? kNone : document->identifier.isEmpty() ? document->name : document->identifier;
}

// Per node of a tree: whether its GUID stands for it (1) or not (0).
using GuidUse = std::vector<char>;

// One instance with a GUID is enough. Auto matching asks this of both trees, and instances without
// a GUID still fall back to identifier or name.
bool CarriesGuids(const Tree& tree) {
  for (int node = 0; node < tree.GetNodeCount(); ++node)
    if (!tree.GetNode(node)->guid.isEmpty()) return true;
  return false;
}

// How many instances of each revision carry each GUID.
struct GuidCensus {
  std::unordered_map<std::u16string, int> a;
  std::unordered_map<std::u16string, int> b;
};

// One note for each GUID more than one instance of the tree carries.
void Count(const Tree& tree, const char* revision, std::unordered_map<std::u16string, int>& count,
           std::vector<std::string>* notes) {
  // Counting has to finish before the first note is written, since a note quotes the final total.
  for (int node = 0; node < tree.GetNodeCount(); ++node)
    if (!tree.GetNode(node)->guid.isEmpty()) ++count[Units(tree.GetNode(node)->guid)];
  if (notes == nullptr) return;
  std::unordered_set<std::u16string> told;
  for (int node = 0; node < tree.GetNodeCount(); ++node) {
    const TORVString& guid = tree.GetNode(node)->guid;
    if (guid.isEmpty()) continue;
    const int n = count[Units(guid)];
    if (n > 1 && told.insert(Units(guid)).second)
      notes->push_back(std::string("GUID ") + guid.toUTF8() + " is carried by " + std::to_string(n) + " instances of " +
                       revision + ": they are paired by identifier or name instead");
  }
}

GuidCensus Census(const Tree& a, const Tree& b, bool byGuid, std::vector<std::string>* notes) {
  GuidCensus census;
  // Without GUID matching the census stays empty and no note is written, even when GUIDs repeat.
  if (!byGuid) return census;
  Count(a, "A", census.a, notes);
  Count(b, "B", census.b, notes);
  return census;
}

// A GUID stands for its instance when exactly one instance of each revision carries
// it; the others are paired by identifier or name, as they would be without GUIDs.
GuidUse UseGuids(const Tree& tree, bool byGuid, const std::unordered_map<std::u16string, int>& own,
                 const std::unordered_map<std::u16string, int>& other) {
  GuidUse use(static_cast<std::size_t>(tree.GetNodeCount()), 0);
  if (!byGuid) return use;
  for (int node = 0; node < tree.GetNodeCount(); ++node) {
    const TORVString& guid = tree.GetNode(node)->guid;
    if (guid.isEmpty()) continue;
    const std::u16string key = Units(guid);
    auto mine = own.find(key);
    auto theirs = other.find(key);
    // The test gives the same answer from either tree. A GUID on two instances of A and one of B
    // counts 2 and 1, which clears the flag on all three; a flag set on one side only would keep
    // them from pairing, since SameKey rejects mixed kinds of key.
    use[static_cast<std::size_t>(node)] = mine != own.end() && mine->second == 1 && theirs != other.end() && theirs->second == 1;
  }
  return use;
}

// Holds references to the two tables, so they must outlive it; StructureDiff keeps them as members
// declared before its Keying.
struct Keying {
  const GuidUse& useA;
  const GuidUse& useB;
  bool byName;  // names only: identifiers and documents are not part of the key
};

bool UsesGuid(const GuidUse& use, int node) { return use[static_cast<std::size_t>(node)] != 0; }

// An instance is known by its GUID (when it stands for it), else by its identifier,
// or without one by its document and name; by its name alone when names are asked for.
std::uint64_t KeyHash(const Tree& tree, int node, const GuidUse& use, bool byName) {
  // The cases must be tried in the same order as in SameKey: instances that SameKey calls equal
  // need equal hashes, or the merge in PairChildrenOfQueue never brings them together. GUID and
  // identifier hashes start from different values, so equal texts of the two kinds are kept apart.
  const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
  if (UsesGuid(use, node)) return Hash(values.guid, 1099511628211ull);
  if (byName) return Hash(values.name, 1469598103934665603ull);
  if (!values.identifier.isEmpty()) return Hash(values.identifier, 14695981039346656037ull);
  return Hash(values.name, Hash(DocumentKey(tree, values), 1469598103934665603ull));
}

bool SameKey(const Tree& a, int x, const Tree& b, int y, const Keying& keying) {
  const TORVEBOMAssemblyNode& p = *a.GetNode(x);
  const TORVEBOMAssemblyNode& q = *b.GetNode(y);
  const bool guidX = UsesGuid(keying.useA, x);
  const bool guidY = UsesGuid(keying.useB, y);
  // Once either side is known by its GUID, nothing else can pair the two; an equal identifier or
  // name does not help.
  if (guidX || guidY) return guidX && guidY && p.guid == q.guid;
  if (keying.byName) return p.name == q.name;
  // An instance with an identifier never equals one without, even if names and documents agree,
  // because an empty identifier differs from a filled one.
  if (!p.identifier.isEmpty() || !q.identifier.isEmpty()) return p.identifier == q.identifier;
  return p.name == q.name && DocumentKey(a, p) == DocumentKey(b, q);
}

struct Keyed {
  std::uint64_t hash;
  int node;
};

void KeyedChildren(const Tree& tree, int parent, const GuidUse& use, bool byName, std::vector<Keyed>& children) {
  children.clear();
  for (int c = tree.GetFirstChild(parent); c >= 0; c = tree.GetNextSibling(c))
    children.push_back({KeyHash(tree, c, use, byName), c});
  // The sort must be stable: siblings with equal hashes keep their order in the tree, and the
  // pairing of the k-th with the k-th relies on that.
  std::stable_sort(children.begin(), children.end(), [](const Keyed& l, const Keyed& r) { return l.hash < r.hash; });
}

std::string Path(const Tree& tree, int node) { return TORVEBOMBomTrail::BoundedPath(tree, node); }

std::string Number(double value) {
  char text[32];
  // Negative zero compares equal to 0.0 and is replaced by it, so the text never reads "-0".
  std::snprintf(text, sizeof(text), "%.10g", value == 0.0 ? 0.0 : value);
  return text;
}

bool Near(double x, double y, double tolerance) {
  // Two NaN values count as equal, so a value that is NaN in both revisions is not reported as a
  // change.
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  // Infinities need their own test, because subtracting two equal ones gives NaN, which would fail
  // the tolerance check.
  if (std::isinf(x) || std::isinf(y)) return x == y;
  return std::fabs(x - y) <= tolerance;
}

std::string TransformText(const TORVEBOMTransform& transform, double factor) {
  std::string text;
  for (std::size_t i = 0; i < transform.size(); ++i)
    text += (i == 0 ? "" : " ") + Number(i < 9 ? transform[i] : transform[i] * factor);
  return text;
}

std::string Hex(double component) {
  char text[4];
  // NaN becomes 0 before the clamp, and the clamp keeps the result within two hex digits. For
  // example 0.5 * 255 = 127.5 rounds to 128 and is written as 80.
  double scaled = std::round(std::clamp(std::isnan(component) ? 0.0 : component, 0.0, 1.0) * 255.0);
  std::snprintf(text, sizeof(text), "%02X", static_cast<unsigned>(scaled));
  return text;
}

TORVEBOMBomValue ColourText(const TORVEBOMAssemblyNode& node) {
  // An instance without a colour gives the empty value, which Describe can tell apart from a
  // colour text.
  if (!node.hasColor) return {};
  std::string text = "#" + Hex(node.rgba[0]) + Hex(node.rgba[1]) + Hex(node.rgba[2]);
  // The fourth component is opacity here, so its complement is written: 0.75 gives 0.25, then
  // 63.75, rounded to 64, as #40.
  if (node.rgba[3] > 0.0 && node.rgba[3] < 1.0) text += " transparency #" + Hex(1.0 - node.rgba[3]);
  return text;
}

TORVEBOMBomValue DocumentText(const Tree& tree, int index) {
  const TORVEBOMAssemblyDocument* document = tree.GetDocument(index);
  if (document == nullptr) return {};
  return document->name.toUTF8() + " (" + document->identifier.toUTF8() + ")";
}

// "Set.Parameter" -> value, in the order of the sets.
std::vector<std::pair<std::string, std::string>> Parameters(const TORVEBOMAssemblyPropertySets& sets) {
  std::vector<std::pair<std::string, std::string>> values;
  for (TORVEBOMPropertySetKind kind : {TORVEBOMPropertySetKind::Ordinary, TORVEBOMPropertySetKind::BIM})
    for (int i = 0; i < sets.GetCount(kind); ++i) {
      const TORVEBOMAssemblyPropertySet& set = *sets.GetSet(kind, i);
      for (const TORVEBOMAssemblyParam& param : set.params)
        values.emplace_back(set.name.toUTF8() + "." + param.name.toUTF8(), param.value.toUTF8());
    }
  return values;
}

// A cheap test that builds no texts. It depends on order, so the same parameters in another order
// give false; CompareParameters then looks them up by key and decides what really changed.
bool SameSets(const TORVEBOMAssemblyPropertySets& a, const TORVEBOMAssemblyPropertySets& b) {
  for (TORVEBOMPropertySetKind kind : {TORVEBOMPropertySetKind::Ordinary, TORVEBOMPropertySetKind::BIM}) {
    if (a.GetCount(kind) != b.GetCount(kind)) return false;
    for (int i = 0; i < a.GetCount(kind); ++i) {
      const TORVEBOMAssemblyPropertySet& x = *a.GetSet(kind, i);
      const TORVEBOMAssemblyPropertySet& y = *b.GetSet(kind, i);
      if (!(x.name == y.name) || x.params.size() != y.params.size()) return false;
      for (std::size_t p = 0; p < x.params.size(); ++p)
        if (!(x.params[p].name == y.params[p].name) || !(x.params[p].value == y.params[p].value)) return false;
    }
  }
  return true;
}

void CompareParameters(const TORVEBOMAssemblyPropertySets& a, const TORVEBOMAssemblyPropertySets& b, Kind kind,
                       const std::string& path, const std::string& owner, std::vector<Change>& out) {
  if (SameSets(a, b)) return;
  auto before = Parameters(a);
  auto after = Parameters(b);
  auto find = [](const std::vector<std::pair<std::string, std::string>>& list, const std::string& key) {
    return std::find_if(list.begin(), list.end(), [&key](const auto& entry) { return entry.first == key; });
  };
  auto add = [&](const std::string& key, TORVEBOMBomValue old, TORVEBOMBomValue now) {
    // The instance index stays at its default of -1 here; CompareValues fills it in afterwards for
    // instance properties.
    Change change{kind, path, {}, key, std::move(old), std::move(now)};
    // A document property also carries its document's key, so "P1" and "Set.Length" give "P1:
    // Set.Length".
    if (kind == Kind::DocumentProperty) change.detail = owner + ": " + key;
    out.push_back(std::move(change));
  };
  // This pass reports removed and changed parameters in A's order; the pass after it adds those
  // only B has, in B's order.
  for (const auto& [key, value] : before) {
    auto other = find(after, key);
    if (other == after.end())
      add(key, value, {});
    else if (other->second != value)
      add(key, value, other->second);
  }
  for (const auto& [key, value] : after)
    if (find(before, key) == before.end()) add(key, {}, value);
}

class StructureDiff {
 public:
  // The initializers build on each other: the GUID decision feeds the census, the census feeds the
  // two tables, and the keying refers to those tables. Members are initialized in the order of
  // their declaration, so that order must not change. The GUID notes are written here, before Run
  // adds the one about units.
  StructureDiff(const Tree& a, const Tree& b, const TORVEBOMBomDiffOptions& options, std::vector<std::string>* notes)
      : m_a(a), m_b(b), m_options(options),
        m_matchA(static_cast<std::size_t>(a.GetNodeCount()), -1),
        m_matchB(static_cast<std::size_t>(b.GetNodeCount()), -1),
        m_moved(static_cast<std::size_t>(b.GetNodeCount()), false),
        m_byGuid(options.match == TORVEBOMBomMatch::Guid ||
                 (options.match == TORVEBOMBomMatch::Auto && CarriesGuids(a) && CarriesGuids(b))),
        m_census(Census(a, b, m_byGuid, notes)),
        m_useA(UseGuids(a, m_byGuid, m_census.a, m_census.b)),
        m_useB(UseGuids(b, m_byGuid, m_census.b, m_census.a)),
        m_keying{m_useA, m_useB, options.match == TORVEBOMBomMatch::Name} {
    const double fromB = TORVUnitValue::GetMillimetersPerUnit(b.GetUnit());
    const double toA = TORVUnitValue::GetMillimetersPerUnit(a.GetUnit());
    // If B's unit yields 25.4 and A's yields 1, a length of 2 in B compares as 50.8. When either
    // size is not positive, the factor stays 1 and lengths are compared as they stand.
    if (fromB > 0.0 && toA > 0.0) m_factor = fromB / toA;
  }

  std::vector<Change> Run(std::vector<std::string>* notes) {
    // The roots are paired without looking at their keys, so a renamed root shows up as a name
    // change. If either tree has no root nothing is paired, and the instances of the other are
    // reported as added or removed.
    if (m_a.GetRoot() >= 0 && m_b.GetRoot() >= 0) Pair(m_a.GetRoot(), m_b.GetRoot(), false);
    // Each moved pair is queued and may release children that match instances still waiting in the
    // pools, hence the loop. It ends because a round that returns true has paired at least one
    // more instance, and there are finitely many.
    do PairChildrenOfQueue();
    while (PairMoved());
    std::vector<Change> changes;
    if (m_a.GetUnit() != m_b.GetUnit()) {
      changes.push_back({Kind::Unit, {}, {}, {}, UnitText(m_a), UnitText(m_b)});
      if (notes != nullptr)
        notes->push_back("B is in " + TORVEBOMBomValueText(UnitText(m_b)) + ", A in " + TORVEBOMBomValueText(UnitText(m_a)) +
                         ": lengths are compared in " + TORVEBOMBomValueText(UnitText(m_a)));
    }
    for (TORVEBOMAssemblyWalker walk(m_b); walk.Next();) {
      if (walk.GetStep() != TORVEBOMWalkStep::Enter) continue;
      const int b = walk.GetNode();
      const int a = m_matchB[static_cast<std::size_t>(b)];
      if (a < 0)
        changes.push_back({Kind::Added, Path(m_b, b), {}, {}, {}, {}, b, -1});
      else
        CompareValues(a, b, changes);
    }
    // The nearest paired ancestor of each instance of A, kept along the walk.
    std::vector<int> anchors;
    for (TORVEBOMAssemblyWalker walk(m_a); walk.Next();) {
      const int a = walk.GetNode();
      const int match = m_matchA[static_cast<std::size_t>(a)];
      if (walk.GetStep() == TORVEBOMWalkStep::Leave) {
        // Balances the push made when the instance was entered, so the top entry again belongs to
        // its parent.
        anchors.pop_back();
        continue;
      }
      // The anchor is read before this instance's own entry is pushed, so it comes from its
      // ancestors.
      if (match < 0) changes.push_back({Kind::Removed, Path(m_a, a), {}, {}, {}, {}, a, anchors.empty() ? -1 : anchors.back()});
      // An unpaired instance passes on the anchor it inherited. If the root became B's instance 0
      // and a whole subassembly is gone, the subassembly and its unpaired parts all get anchor 0.
      anchors.push_back(match >= 0 ? match : anchors.empty() ? -1 : anchors.back());
    }
    CompareDocuments(changes);
    return changes;
  }

 private:
  double AngleTolerance() const {
    // A negative or NaN tolerance counts as zero, which leaves only identical rotation values
    // equal.
    return std::isnan(m_options.angleTolerance) ? 0.0 : std::max(0.0, m_options.angleTolerance);
  }

  // The angle between the two rotations, from the distance of their matrices: for
  // rotations |Ra - Rb| = 2 sqrt(2) sin(angle / 2), exact for small angles where the
  // trace loses them. Any NaN makes them differ.
  static double RotationAngle(const TORVEBOMTransform& x, const TORVEBOMTransform& y) {
    // An element that is NaN in both matrices, or the same infinity in both, adds nothing to the
    // sum. If only one side has it, the result is 4.0, which is more than pi and so larger than a
    // real angle between rotations.
    double sum = 0.0;
    for (std::size_t i = 0; i < 9; ++i) {
      if (std::isnan(x[i]) || std::isnan(y[i])) {
        if (std::isnan(x[i]) && std::isnan(y[i])) continue;
        return 4.0;
      }
      if (std::isinf(x[i]) || std::isinf(y[i])) {
        if (x[i] == y[i]) continue;
        return 4.0;
      }
      sum += (x[i] - y[i]) * (x[i] - y[i]);
    }
    // This is the sine of half the angle. For a quarter turn about one axis four elements differ
    // by 1, so the sum is 4, half is 2 / 2.828 = 0.707, and the angle comes out as 1.571.
    const double half = std::sqrt(sum) / (2.0 * std::sqrt(2.0));
    // Rounding or matrices that are not pure rotations can push the value past 1, where asin is
    // undefined, so these cases take the same large result.
    return half >= 1.0 ? 4.0 : 2.0 * std::asin(half);
  }

  static TORVEBOMBomValue UnitText(const Tree& tree) {
    TORVString name;
    TORVUnitValue::GetUnitAsString(tree.GetUnit(), name);
    return name.toUTF8();
  }

  // Writes both directions of the match together, so the two tables stay mirror images. Callers
  // pass only instances that are still unpaired; queueing the pair is what gets its children
  // compared later.
  void Pair(int a, int b, bool moved) {
    m_matchA[static_cast<std::size_t>(a)] = b;
    m_matchB[static_cast<std::size_t>(b)] = a;
    m_moved[static_cast<std::size_t>(b)] = moved;
    m_queue.push_back({a, b});
  }

  // Children of each matched pair are paired by key, the k-th of a key in A with the
  // k-th of that key in B; the rest wait in the pools for the moved pairing.
  void PairChildrenOfQueue() {
    while (!m_queue.empty()) {
      auto [pa, pb] = m_queue.front();
      m_queue.pop_front();
      std::vector<Keyed>& ca = m_childrenA;
      std::vector<Keyed>& cb = m_childrenB;
      KeyedChildren(m_a, pa, m_useA, m_keying.byName, ca);
      KeyedChildren(m_b, pb, m_useB, m_keying.byName, cb);
      // Merges two lists sorted by hash. With hashes 3, 5, 5 in A and 5, 5, 9 in B, the 3 goes to
      // A's pool, the two runs of 5 are paired with each other, and the 9 goes to B's pool.
      std::size_t i = 0, j = 0;
      while (i < ca.size() || j < cb.size()) {
        if (j == cb.size() || (i < ca.size() && ca[i].hash < cb[j].hash)) {
          m_poolA.push_back(ca[i++].node);
        } else if (i == ca.size() || cb[j].hash < ca[i].hash) {
          m_poolB.push_back(cb[j++].node);
        } else {
          std::size_t iEnd = i, jEnd = j;
          while (iEnd < ca.size() && ca[iEnd].hash == ca[i].hash) ++iEnd;
          while (jEnd < cb.size() && cb[jEnd].hash == cb[j].hash) ++jEnd;
          // The shortcut covers one child against one child. A lone pair whose hashes collide but
          // whose keys differ falls through to PairRun, which puts both into the pools.
          if (iEnd - i == 1 && jEnd - j == 1 && SameKey(m_a, ca[i].node, m_b, cb[j].node, m_keying))
            Pair(ca[i].node, cb[j].node, false);
          else
            PairRun(ca, i, iEnd, cb, j, jEnd);
          i = iEnd;
          j = jEnd;
        }
      }
    }
  }

  // Equal hashes nearly always mean equal keys, so the first unused B usually matches.
  void PairRun(const std::vector<Keyed>& ca, std::size_t i, std::size_t iEnd, const std::vector<Keyed>& cb,
               std::size_t j, std::size_t jEnd) {
    // Indexed from the start of B's run, so entry k stands for cb[j + k].
    std::vector<bool> used(jEnd - j, false);
    // Everything before this index is taken. For a long run of identical parts each search then
    // succeeds at once instead of stepping over all the earlier pairs again.
    std::size_t firstFree = 0;
    for (; i < iEnd; ++i) {
      bool paired = false;
      for (std::size_t k = firstFree; k < used.size(); ++k) {
        if (used[k] || !SameKey(m_a, ca[i].node, m_b, cb[j + k].node, m_keying)) continue;
        used[k] = true;
        Pair(ca[i].node, cb[j + k].node, false);
        paired = true;
        break;
      }
      while (firstFree < used.size() && used[firstFree]) ++firstFree;
      if (!paired) m_poolA.push_back(ca[i].node);
    }
    for (std::size_t k = 0; k < used.size(); ++k)
      if (!used[k]) m_poolB.push_back(cb[j + k].node);
  }

  // The text a moved instance is found by: its GUID when it stands for it, else its
  // identifier (empty: not found; names repeat too often to find a move by).
  const TORVString& MoveKey(const Tree& tree, const GuidUse& use, int node) const {
    static const TORVString kNone;
    const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
    if (UsesGuid(use, node)) return values.guid;
    // Matching by name therefore reports no moves: an instance that changed parent appears as
    // removed and added.
    return m_keying.byName ? kNone : values.identifier;
  }

  // MoveKey as the pools' map holds it: a GUID never meets an identifier.
  std::u16string MoveText(const Tree& tree, const GuidUse& use, int node) const {
    // The prefix keeps the two kinds apart, so a GUID and an identifier with the same text do not
    // share a map entry.
    return (UsesGuid(use, node) ? u"G" : u"I") + Units(MoveKey(tree, use, node));
  }

  // Unmatched instances of A and B with the same GUID or identifier moved; pairs in
  // file order.
  bool PairMoved() {
    // Sorting both pools by node index makes the result independent of the hash order in which the
    // merge filled them.
    std::sort(m_poolA.begin(), m_poolA.end());
    std::sort(m_poolB.begin(), m_poolB.end());
    std::unordered_map<std::u16string, std::deque<int>> waiting;
    for (int b : m_poolB)
      if (m_matchB[static_cast<std::size_t>(b)] < 0 && !MoveKey(m_b, m_useB, b).isEmpty())
        waiting[MoveText(m_b, m_useB, b)].push_back(b);
    bool found = false;
    for (int a : m_poolA) {
      if (m_matchA[static_cast<std::size_t>(a)] >= 0 || MoveKey(m_a, m_useA, a).isEmpty()) continue;
      auto entry = waiting.find(MoveText(m_a, m_useA, a));
      if (entry == waiting.end() || entry->second.empty()) continue;
      // Candidates are used up from the front. If A's 4 and 9 and B's 6 share an identifier, 4
      // pairs with 6 and 9 stays in the pool.
      Pair(a, entry->second.front(), true);
      entry->second.pop_front();
      found = true;
    }
    auto matched = [](const std::vector<int>& match) { return [&match](int n) { return match[static_cast<std::size_t>(n)] >= 0; }; };
    // Only paired entries leave the pools. The others are kept for the next round, when children
    // of a moved pair may supply their counterpart.
    m_poolA.erase(std::remove_if(m_poolA.begin(), m_poolA.end(), matched(m_matchA)), m_poolA.end());
    m_poolB.erase(std::remove_if(m_poolB.begin(), m_poolB.end(), matched(m_matchB)), m_poolB.end());
    return found;
  }

  // Texts are made only for what changed: most pairs of a big diff are equal.
  void CompareValues(int a, int b, std::vector<Change>& out) {
    const TORVEBOMAssemblyNode& x = *m_a.GetNode(a);
    const TORVEBOMAssemblyNode& y = *m_b.GetNode(b);
    // Built by the first change and reused by the later ones, so an unchanged instance costs no
    // path.
    std::string path;
    auto add = [&](Kind kind, TORVEBOMBomValue before, TORVEBOMBomValue after) {
      if (path.empty()) path = Path(m_b, b);
      out.push_back({kind, path, {}, {}, std::move(before), std::move(after), b, -1});
    };
    const double tolerance = std::isnan(m_options.tolerance) ? 0.0 : std::max(0.0, m_options.tolerance);
    if (m_moved[static_cast<std::size_t>(b)]) {
      add(Kind::Moved, {}, {});
      // Works on the change just added, so nothing may be appended between these two statements.
      out.back().fromPath = Path(m_a, a);
    }
    if (!(x.name == y.name)) add(Kind::Name, x.name.toUTF8(), y.name.toUTF8());
    bool transformSame = RotationAngle(x.transform, y.transform) <= AngleTolerance();
    for (std::size_t i = 9; i < x.transform.size(); ++i)
      transformSame = transformSame && Near(x.transform[i], y.transform[i] * m_factor, tolerance);
    if (!transformSame) add(Kind::Transform, TransformText(x.transform, 1.0), TransformText(y.transform, m_factor));
    const TORVEBOMAssemblyDocument* documentA = m_a.GetDocument(x.document);
    const TORVEBOMAssemblyDocument* documentB = m_b.GetDocument(y.document);
    // A different name or identifier, or a document on one side only, is reported as a document
    // change. The file path is looked at only when both agree, so one instance never gets both
    // kinds.
    if ((documentA == nullptr) != (documentB == nullptr) ||
        (documentA != nullptr && (!(documentA->name == documentB->name) || !(documentA->identifier == documentB->identifier))))
      add(Kind::Document, DocumentText(m_a, x.document), DocumentText(m_b, y.document));
    else if (documentA != nullptr && !(documentA->filePath == documentB->filePath))
      add(Kind::File, documentA->filePath.toUTF8(), documentB->filePath.toUTF8());
    if (!(x.configName == y.configName)) add(Kind::Configuration, x.configName.toUTF8(), y.configName.toUTF8());
    bool colourSame = x.hasColor == y.hasColor;
    // Components are compared only when both sides have a colour; if neither has one, the stored
    // values are ignored.
    for (std::size_t i = 0; colourSame && x.hasColor && i < 4; ++i) colourSame = Near(x.rgba[i], y.rgba[i], tolerance);
    if (!colourSame) add(Kind::Colour, ColourText(x), ColourText(y));
    if (x.layer != y.layer) {
      // A negative layer means none and becomes the empty value.
      auto layer = [](std::int32_t l) { return l < 0 ? TORVEBOMBomValue() : TORVEBOMBomValue(std::int64_t{l}); };
      add(Kind::Layer, layer(x.layer), layer(y.layer));
    }
    if (x.visible != y.visible) add(Kind::Visibility, x.visible, y.visible);
    if (x.suppressed != y.suppressed) add(Kind::Suppression, x.suppressed, y.suppressed);
    const TORVEBOMAssemblyPropertySets& setsA = m_a.GetNodePropertySets(a);
    const TORVEBOMAssemblyPropertySets& setsB = m_b.GetNodePropertySets(b);
    if (!SameSets(setsA, setsB)) {
      if (path.empty()) path = Path(m_b, b);
      // CompareParameters knows nothing of instances, so the start of its output is remembered and
      // the index is set on what it appended.
      const std::size_t first = out.size();
      CompareParameters(setsA, setsB, Kind::Property, path, {}, out);
      for (std::size_t i = first; i < out.size(); ++i) out[i].node = b;
    }
  }

  // Documents of the same identifier (else name) compare their property values.
  void CompareDocuments(std::vector<Change>& out) {
    std::unordered_map<std::u16string, int> inA;
    for (int d = 0; d < m_a.GetDocumentCount(); ++d) {
      const TORVEBOMAssemblyDocument& document = *m_a.GetDocument(d);
      // emplace keeps the first entry, so when several documents of A share a key the first one
      // stands for it.
      inA.emplace(Units(document.identifier.isEmpty() ? document.name : document.identifier), d);
    }
    for (int d = 0; d < m_b.GetDocumentCount(); ++d) {
      const TORVEBOMAssemblyDocument& document = *m_b.GetDocument(d);
      const TORVString& key = document.identifier.isEmpty() ? document.name : document.identifier;
      auto found = inA.find(Units(key));
      // A document found in B only gives no property changes here.
      if (found == inA.end()) continue;
      CompareParameters(m_a.GetDocument(found->second)->propertySets, document.propertySets, Kind::DocumentProperty,
                        document.name.toUTF8(), key.toUTF8(), out);
      // Removing the entry lets each document of A be compared once at most; a later document of B
      // with the same key finds nothing.
      inA.erase(found);
    }
  }

  const Tree& m_a;
  const Tree& m_b;
  TORVEBOMBomDiffOptions m_options;
  double m_factor = 1.0;  // B's lengths in A's unit
  // For each instance of A the index of its partner in B, or -1; m_matchB holds the reverse.
  std::vector<int> m_matchA;
  std::vector<int> m_matchB;
  // Indexed by B's instances: set when the pair came from the pools and not from paired parents.
  std::vector<bool> m_moved;
  // Instances are matched by GUID where it stands for them (m_useA, m_useB).
  bool m_byGuid = false;
  GuidCensus m_census;
  GuidUse m_useA;
  GuidUse m_useB;
  Keying m_keying;
  // Pairs whose children have not been compared yet.
  std::deque<std::pair<int, int>> m_queue;
  // Working lists, kept as members so their memory is reused from one pair to the next.
  std::vector<Keyed> m_childrenA;
  std::vector<Keyed> m_childrenB;
  // Children of paired parents that found no partner among the siblings on the other side.
  std::vector<int> m_poolA;
  std::vector<int> m_poolB;
};

struct DocumentQuantity {
  std::string name;
  std::string key;
  double quantity = 0.0;
};

// Consolidated quantities (every included instance below the root) per document key,
// in order of first appearance.
std::vector<DocumentQuantity> Consolidate(const Tree& tree, const TORVEBOMBomRules& rules) {
  std::vector<DocumentQuantity> list;
  // Remembers the list position per document index, so the key text is built once per document,
  // however many instances use it.
  std::vector<int> slot(static_cast<std::size_t>(tree.GetDocumentCount()), -1);
  std::unordered_map<std::u16string, std::size_t> byKey;
  TORVEBOMBomWalk walk(tree, rules);
  for (const TORVEBOMBomOccurrence& occurrence : walk.GetOccurrences()) {
    const int document = tree.GetNode(occurrence.node)->document;
    // Leaves out the root, which is the product itself, and instances without a document.
    if (occurrence.parent < 0 || document < 0) continue;
    int& index = slot[static_cast<std::size_t>(document)];
    if (index < 0) {
      const TORVEBOMAssemblyDocument& values = *tree.GetDocument(document);
      const TORVString& key = values.identifier.isEmpty() ? values.name : values.identifier;
      // Documents that share a key are merged: if two with key "P1" have quantities 3 and 4, one
      // entry with 7 results, under the name of the one met first.
      auto [entry, added] = byKey.emplace(Units(key), list.size());
      if (added) list.push_back({values.name.toUTF8(), key.toUTF8(), 0.0});
      index = static_cast<int>(entry->second);
    }
    list[static_cast<std::size_t>(index)].quantity += occurrence.quantity;
  }
  return list;
}
}  // namespace

std::vector<TORVEBOMBomChange> TORVEBOMBomDiff::CompareStructure(const Tree& a, const Tree& b,
                                                                 const TORVEBOMBomDiffOptions& options,
                                                                 std::vector<std::string>* notes) {
  return StructureDiff(a, b, options, notes).Run(notes);
}

std::vector<TORVEBOMBomChange> TORVEBOMBomDiff::CompareQuantities(const Tree& a, const Tree& b,
                                                                  const TORVEBOMBomDiffOptions& options) {
  std::vector<DocumentQuantity> before = Consolidate(a, options.rules);
  std::vector<DocumentQuantity> after = Consolidate(b, options.rules);
  std::unordered_map<std::string, std::size_t> inA;
  // Keys are unique in this list, because Consolidate has already merged equal ones.
  for (std::size_t i = 0; i < before.size(); ++i) inA.emplace(before[i].key, i);
  std::vector<bool> seen(before.size(), false);
  std::vector<Change> changes;
  for (const DocumentQuantity& entry : after) {
    auto found = inA.find(entry.key);
    if (found == inA.end()) {
      changes.push_back({Kind::Added, entry.name, {}, entry.key, {}, TORVEBOMBomNumber(entry.quantity)});
      continue;
    }
    seen[found->second] = true;
    const double old = before[found->second].quantity;
    // Quantities are compared exactly; the tolerance in the options plays no part here.
    if (old != entry.quantity)
      changes.push_back({Kind::Quantity, entry.name, {}, entry.key, TORVEBOMBomNumber(old), TORVEBOMBomNumber(entry.quantity)});
  }
  for (std::size_t i = 0; i < before.size(); ++i)
    if (!seen[i]) changes.push_back({Kind::Removed, before[i].name, {}, before[i].key, TORVEBOMBomNumber(before[i].quantity), {}});
  return changes;
}

const char* TORVEBOMBomDiff::KindName(TORVEBOMBomChangeKind kind) noexcept {
  // Indexed by the enum's value, so the names must stay in the order of TORVEBOMBomChangeKind, and
  // a new kind needs its name at the same position.
  static const char* const kNames[] = {"added",      "removed",     "moved",       "name",      "transform",
                                       "document",   "file",        "configuration", "colour", "layer",
                                       "visibility", "suppression", "property",    "document property",
                                       "quantity",   "unit"};
  const auto index = static_cast<std::size_t>(kind);
  // A value outside the enum gets a neutral word and does not read past the table.
  return index < sizeof(kNames) / sizeof(kNames[0]) ? kNames[index] : "change";
}

std::string TORVEBOMBomDiff::Describe(const TORVEBOMBomChange& change) {
  std::string line = std::string(KindName(change.kind)) + " " + change.path;
  if (!change.fromPath.empty()) line += " from " + change.fromPath;
  if (!change.detail.empty()) line += " " + change.detail;
  // Index 0 is the empty value. A move, or an instance added or removed, has it on both sides and
  // so ends without the arrow part; a value on one side is enough to show both.
  if (change.before.index() != 0 || change.after.index() != 0)
    line += ": " + TORVEBOMBomValueText(change.before) + " -> " + TORVEBOMBomValueText(change.after);
  return line;
}

/*
 * Turns the entities parsed from a STEP file into an assembly tree of documents, nodes,
 * placements, property sets and a length unit. BuildTree runs a Builder whose passes must keep
 * their order: ordinals first, then properties, documents, occurrences, placements and the unit,
 * each reading tables the earlier ones filled. The expansion then picks the roots, checks for
 * cycles and size, and makes a node for each instance with an explicit stack. Before that walk it
 * takes names and placements out of the model and frees the rest, so the model is used up. Errors
 * and notes go to the shared report.
 */
#include "plugins/step/internal/TORVEBOMStepTreeBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/step/TORVEBOMStepPlacement.h"
#include "plugins/step/TORVEBOMStepReader.h"
#include "plugins/step/TORVEBOMStepRecord.h"

namespace stepmodel {
namespace {
using Tree = TORVEBOMAssemblyTree;
using SetKind = TORVEBOMPropertySetKind;
constexpr std::int32_t kNone = -1;

TORVString FromUtf8(const std::string& text) { return TORVString(text.c_str(), text.size(), "UTF-8"); }

// Accepts both separators, so "a/b\c.stp" gives "c.stp". A path without one comes back whole, and
// one that ends in a separator gives an empty name.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One property set or record as read, for the target it belongs to.
struct ReadSet {
  SetKind kind = SetKind::Ordinary;
  // True for a key and value record, whose entries set fields of nodes and documents through
  // Record. AddSets passes over it, so it does not show up as a property set.
  bool record = false;
  TORVEBOMAssemblyPropertySet set;
};

struct Targets {
  // One entity can carry several sets. The numbers are positions in m_sets, in the order the links
  // stand in the file, which decides whose value Record finds first.
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> byEntity;  // target entity index -> read sets
};

// Works through one model once. Most tables are indexed by ordinal, the position of a product,
// definition or occurrence among those of its own type, while m_targets is keyed by entity index;
// the two must not be mixed.
class Builder {
 public:
  Builder(Model& model, const std::string& name, Tree& tree, TORVEBOMStepReadReport& report)
      : m(model), m_name(name), m_tree(tree), m_report(report) {}

  bool Build() {
    Index();
    if (m_definitions.empty()) return Fail(0, "the file holds no PRODUCT_DEFINITION: it has no product structure");
    ReadProperties();
    ReadDocuments();
    ReadOccurrences();
    // ReadOccurrences returns nothing and reports a failure only through the report, hence this
    // test. It also means that the report has to come in with an empty error.
    if (!m_report.error.empty()) return false;
    ReadPlacements();
    ReadUnit();
    return Expand();
  }

 private:
  bool Fail(std::uint64_t line, const std::string& message) {
    // The first failure is kept and later ones are dropped. The result is false in either case, so
    // that callers can return the call itself.
    if (m_report.error.empty()) {
      m_report.error = message;
      m_report.line = line;
    }
    return false;
  }
  void Note(const std::string& line) {
    if (!m_report.notes.empty()) m_report.notes += '\n';
    m_report.notes += line;
  }

  // --- values -------------------------------------------------------------------
  const Value* Param(const Entity& entity, int n) const {
    // An index at or past the entity's last value means that it has no such parameter, which gives
    // null. The pointer leads into m.values and is good only until ReleaseModel frees them.
    const std::uint32_t index = m.Parameter(entity, n);
    return index < entity.last ? &m.values[index] : nullptr;
  }
  const Entity* RefOf(const Value* value, Type type) const {
    // Type::Other stands for any type here. Null, a value that is no reference, an unknown number
    // and the wrong type all give null, so lookups can be nested with one test at the end.
    if (value == nullptr || value->kind != Kind::Ref) return nullptr;
    const Entity* entity = m.Find(value->ref);
    return entity != nullptr && (type == Type::Other || entity->type == type) ? entity : nullptr;
  }
  const Entity* RefParam(const Entity& entity, int n, Type type) const { return RefOf(Param(entity, n), type); }
  std::string TextParam(const Entity& entity, int n) const {
    const Value* value = Param(entity, n);
    // A missing parameter, an unset one and an empty string all come back as empty text; a caller
    // that must tell them apart has to look at the Value itself.
    return value != nullptr && (value->kind == Kind::String || value->kind == Kind::Enum) ? m.Text(*value) : std::string();
  }
  // Works by pointer distance, so the entity must be the one inside m.entities and not a copy.
  std::uint32_t IndexOf(const Entity* entity) const { return static_cast<std::uint32_t>(entity - m.entities.data()); }
  // The members of the list at `index` (null when it is no list): [first, end).
  bool ListAt(const Value* value, std::uint32_t& first, std::uint32_t& end) const {
    if (value == nullptr || value->kind != Kind::List) return false;
    // A list's members follow it directly in m.values, and its aux is the index just past the last
    // of them. Nested members lie in the same array, so callers step with m.Next and not by one.
    // The value must itself lie in m.values.
    first = static_cast<std::uint32_t>(value - m.values.data()) + 1;
    end = value->aux;
    return true;
  }
  // A partial entity of a complex one: the index of its list, 0 when it has none.
  const Value* Partial(const Entity& entity, const char* name) const {
    // Goes through the partial entities by name and returns the value right after the matching
    // one, which is its parameter list, or null when the name is not there.
    for (std::uint32_t i = entity.first; i < entity.last; i = m.Next(i))
      if (m.values[i].kind == Kind::Typed && m.Text(m.values[i]) == name && i + 1 < entity.last) return &m.values[i + 1];
    return nullptr;
  }
  const Value* Member(const Value* list, int n) const {
    std::uint32_t first, end;
    if (!ListAt(list, first, end)) return nullptr;
    std::uint32_t index = first;
    // Counts from 0 and steps over whole members, so a nested list counts as one. A list that is
    // too short gives null.
    for (int i = 0; i < n && index < end; ++i) index = m.Next(index);
    return index < end ? &m.values[index] : nullptr;
  }
  static bool Number(const Value& value, double& number) {
    // Integers are taken as well, since a coordinate may be written without a decimal point. On
    // false the output is left as it was.
    if (value.kind == Kind::Real) number = value.real;
    else if (value.kind == Kind::Integer) number = static_cast<double>(value.integer);
    else return false;
    return true;
  }
  // A point's or direction's numbers (two or three).
  bool Triple(const Entity* entity, std::array<double, 3>& out) const {
    if (entity == nullptr) return false;
    out = {0.0, 0.0, 0.0};
    std::size_t i = 0;
    // A point's or direction's numbers are its direct values, hence the plain step by one. Two
    // numbers leave the third at 0, so (3, 4) becomes {3, 4, 0}; one number alone fails, and a
    // fourth is not looked at.
    for (std::uint32_t index = entity->first; index < entity->last && i < 3; ++index, ++i)
      if (!Number(m.values[index], out[i])) return false;
    return i >= 2;
  }

  // --- index ----------------------------------------------------------------------
  void Index() {
    // Maps an entity index to its place in the list of its type. Entities Product, Definition,
    // Product get the ordinals 0, 0, 1, so an ordinal means something only together with the type.
    // Other entities keep kNone.
    m_ordinal.assign(m.entities.size(), kNone);
    for (std::uint32_t i = 0; i < m.entities.size(); ++i) {
      const Entity& entity = m.entities[i];
      std::vector<std::uint32_t>* list = nullptr;
      switch (entity.type) {
        case Type::Product: list = &m_products; break;
        case Type::Definition: list = &m_definitions; break;
        case Type::Occurrence: list = &m_occurrences; break;
        default: break;
      }
      if (list == nullptr) continue;
      m_ordinal[i] = static_cast<std::int32_t>(list->size());
      list->push_back(i);
    }
    // A second pass, because a definition may stand in the file before its product, whose ordinal
    // must be known by now. A definition whose chain through the formation is broken keeps kNone
    // and ends up without a document.
    m_definitionProduct.assign(m_definitions.size(), kNone);
    for (std::size_t d = 0; d < m_definitions.size(); ++d) {
      const Entity& definition = m.entities[m_definitions[d]];
      const Entity* formation = RefParam(definition, 0, Type::Formation);
      const Entity* product = formation != nullptr ? RefParam(*formation, 0, Type::Product) : nullptr;
      if (product != nullptr) m_definitionProduct[d] = m_ordinal[IndexOf(product)];
    }
  }
  std::int32_t DefinitionOrdinal(const Entity* entity) const {
    return entity != nullptr && entity->type == Type::Definition ? m_ordinal[IndexOf(entity)] : kNone;
  }

  // --- properties -----------------------------------------------------------------
  void ReadProperties() {
    // Each link joins a property, which names the target, to a representation, which holds the
    // values. A link with either end missing, or without a target, is skipped silently.
    for (const Entity& link : m.entities) {
      if (link.type != Type::PropertyDefinitionRepresentation) continue;
      const Entity* property = RefParam(link, 0, Type::PropertyDefinition);
      const Entity* representation = RefParam(link, 1, Type::Representation);
      if (property == nullptr || representation == nullptr) continue;
      const Entity* target = RefParam(*property, 2, Type::Other);
      if (target == nullptr) continue;
      ReadSet read;
      const std::string kind = TextParam(*property, 0);
      read.record = kind == TORVEBOMStepRecord::kRecord;
      read.kind = kind == TORVEBOMStepRecord::kBimSets ? SetKind::BIM : SetKind::Ordinary;
      std::string name = TextParam(*representation, 0);
      // A representation without a name takes the property's own name, so that the set can still
      // be told apart.
      if (name.empty()) name = kind;
      read.set.name = FromUtf8(name);
      std::uint32_t first, end;
      if (!ListAt(Param(*representation, 1), first, end)) continue;
      for (std::uint32_t i = first; i < end; i = m.Next(i)) {
        const Entity* item = RefOf(&m.values[i], Type::Other);
        if (item == nullptr) continue;
        TORVEBOMAssemblyParam param;
        // An item that can't be read is left out and the rest of the set is kept. The count then
        // no longer fits the types in the description, and ApplyTypes leaves the set alone.
        if (!ReadItem(*item, param)) continue;
        read.set.params.push_back(param);
      }
      // A set without values is dropped, but an empty record is kept: its target then still counts
      // as recorded in the later lookups.
      if (read.set.params.empty() && !read.record) continue;
      ApplyTypes(TextParam(*property, 1), read.set);
      m_targets.byEntity[IndexOf(target)].push_back(static_cast<std::uint32_t>(m_sets.size()));
      m_sets.push_back(std::move(read));
    }
  }
  bool ReadItem(const Entity& item, TORVEBOMAssemblyParam& param) const {
    if (item.type == Type::DescriptiveItem) {
      param.name = FromUtf8(TextParam(item, 0));
      param.value = FromUtf8(TextParam(item, 1));
      // The type codes given here are 1 for text, 2 for an integer, 3 for a real and 4 for an
      // enumeration value. ApplyTypes may replace them afterwards.
      param.valueType = 1;
      return true;
    }
    if (item.type != Type::ValueItem) return false;
    param.name = FromUtf8(TextParam(item, 0));
    const Value* typed = Param(item, 1);
    if (typed == nullptr || typed->kind != Kind::Typed) return false;
    const std::string type = m.Text(*typed);
    // The value after a typed one is its parameter list, and the first member there is the value
    // proper.
    const Value* value = Member(typed + 1, 0);
    if (value == nullptr) return false;
    // Large enough for what to_chars writes below: a 64-bit integer takes at most 20 characters
    // and a double in shortest form at most 24, so the result's error code needs no test.
    char buffer[64];
    if (value->kind == Kind::Integer) {
      auto result = std::to_chars(buffer, buffer + sizeof(buffer), value->integer);
      param.value = FromUtf8(std::string(buffer, result.ptr));
      param.valueType = 2;
    } else if (value->kind == Kind::Real) {
      // The shortest text that reads back as the same double, with a point whatever the locale:
      // 0.1 stays "0.1".
      auto result = std::to_chars(buffer, buffer + sizeof(buffer), value->real);
      param.value = FromUtf8(std::string(buffer, result.ptr));
      param.valueType = 3;
    } else if (value->kind == Kind::Enum) {
      const std::string text = m.Text(*value);
      // STEP's .T. and .F. become YES and NO; any other enumeration value, .U. among them, becomes
      // UNKNOWN.
      param.value = TORVString(text == "T" ? u"YES" : text == "F" ? u"NO" : u"UNKNOWN");
      param.valueType = 4;
    } else if (value->kind == Kind::String) {
      param.value = FromUtf8(m.Text(*value));
      param.valueType = 1;
    } else {
      return false;
    }
    (void)type;
    return true;
  }
  // Our own files name each value's type in the property's description.
  static void ApplyTypes(const std::string& description, TORVEBOMAssemblyPropertySet& set) {
    // Reads a list such as "1,3,2" in full before it changes anything. Text that is no such list,
    // even "1, 3" with its blank, makes from_chars fail and leaves the types as ReadItem set them,
    // so descriptions from other programs do no harm.
    std::vector<std::int32_t> types;
    const char* p = description.c_str();
    const char* end = p + description.size();
    while (p < end) {
      std::int32_t type = 0;
      auto result = std::from_chars(p, end, type);
      if (result.ec != std::errc()) return;
      types.push_back(type);
      p = result.ptr;
      if (p < end && *p++ != ',') return;
    }
    // The types are matched to the values by position only, so a list of another length can't be
    // assigned and is ignored as a whole.
    if (types.size() != set.params.size()) return;
    for (std::size_t i = 0; i < types.size(); ++i) set.params[i].valueType = types[i];
  }
  // The record's value for a key on a target, null when none.
  const TORVString* Record(std::uint32_t target, const char* key) const {
    // The first record on the target that has the key wins. The pointer leads into m_sets, which
    // no longer changes after ReadProperties, so it stays good even when the model's values are
    // gone.
    auto found = m_targets.byEntity.find(target);
    if (found == m_targets.byEntity.end()) return nullptr;
    const TORVString name(key);
    for (std::uint32_t s : found->second) {
      const ReadSet& read = m_sets[s];
      if (!read.record) continue;
      for (const TORVEBOMAssemblyParam& param : read.set.params)
        if (param.name == name) return &param.value;
    }
    return nullptr;
  }
  bool RecordFlag(std::uint32_t target, const char* key) const {
    const TORVString* value = Record(target, key);
    // A missing key counts as false, and the case of the text does not matter.
    return value != nullptr && value->equalsIgnoreCase(TORVString(u"true"));
  }
  void AddSets(std::uint32_t target, TORVEBOMAssemblyPropertySets& sets) const {
    auto found = m_targets.byEntity.find(target);
    if (found == m_targets.byEntity.end()) return;
    // Copies the sets into the receiver, so the same target can serve several nodes, as happens
    // for an occurrence inside a part that is used many times.
    for (std::uint32_t s : found->second) {
      const ReadSet& read = m_sets[s];
      if (read.record) continue;
      const int index = sets.AddSet(read.kind, read.set.name);
      for (const TORVEBOMAssemblyParam& param : read.set.params) sets.AddParam(read.kind, index, param);
    }
  }

  // --- documents ------------------------------------------------------------------
  void ReadDocuments() {
    // A product whose definitions all say they stand for no document is none.
    std::vector<char> anonymous(m_products.size(), 0);
    // One definition without the NoDocument flag is enough to keep the product as a document. A
    // product with no definitions has neither mark and is kept too.
    std::vector<char> named(m_products.size(), 0);
    for (std::size_t d = 0; d < m_definitions.size(); ++d) {
      const std::int32_t product = m_definitionProduct[d];
      if (product == kNone) continue;
      if (RecordFlag(m_definitions[d], "NoDocument"))
        anonymous[static_cast<std::size_t>(product)] = 1;
      else
        named[static_cast<std::size_t>(product)] = 1;
    }
    m_productDocument.assign(m_products.size(), kNone);
    std::vector<std::string> paths(m_products.size());
    for (const Entity& reference : m.entities) {
      if (reference.type != Type::AppliedDocumentReference) continue;
      const Entity* file = RefParam(reference, 0, Type::DocumentFile);
      std::uint32_t first, end;
      if (file == nullptr || !ListAt(Param(reference, 2), first, end)) continue;
      std::string path = TextParam(*file, 0);
      // The second parameter serves as the path when the first is empty.
      if (path.empty()) path = TextParam(*file, 1);
      for (std::uint32_t i = first; i < end; i = m.Next(i)) {
        const std::int32_t product = ProductOf(RefOf(&m.values[i], Type::Other));
        // The first reference that gives a product a non-empty path wins; later ones don't replace
        // it.
        if (product != kNone && paths[static_cast<std::size_t>(product)].empty())
          paths[static_cast<std::size_t>(product)] = path;
      }
    }
    for (std::size_t p = 0; p < m_products.size(); ++p) {
      // Skipped products keep kNone, so document numbers are dense: with the second of three
      // products skipped, m_productDocument is 0, -1, 1.
      if (anonymous[p] && !named[p]) continue;
      const Entity& product = m.entities[m_products[p]];
      TORVEBOMAssemblyDocument document;
      document.identifier = FromUtf8(TextParam(product, 0));
      document.name = FromUtf8(TextParam(product, 1));
      document.type = FromUtf8(TextParam(product, 2));
      document.filePath = FromUtf8(paths[p]);
      // The base name of the path is only the default; a SourceUuid in a definition's record
      // replaces it below.
      document.sourceUuid = FromUtf8(BaseName(paths[p]));
      m_productDocument[p] = static_cast<std::int32_t>(m_documents.size());
      m_documents.push_back(std::move(document));
    }
    // What the document's definitions carry: its property sets and record.
    std::vector<char> done(m_documents.size(), 0);
    for (std::size_t d = 0; d < m_definitions.size(); ++d) {
      const std::int32_t product = m_definitionProduct[d];
      const std::int32_t index = product == kNone ? kNone : m_productDocument[static_cast<std::size_t>(product)];
      if (index == kNone) continue;
      TORVEBOMAssemblyDocument& document = m_documents[static_cast<std::size_t>(index)];
      const std::uint32_t target = m_definitions[d];
      // Definitions without any set or record are passed over before they can be marked as done.
      if (m_targets.byEntity.count(target) == 0) continue;
      if (const TORVString* uuid = Record(target, "SourceUuid")) document.sourceUuid = *uuid;
      if (RecordFlag(target, "Missing")) document.missing = true;
      if (const TORVString* role = Record(target, "Role"))
        if (role->equalsIgnoreCase(TORVString(u"reference"))) document.role = TORVEBOMDocumentRole::Reference;
      // Several definitions can share one document. Record values are taken from each of them, a
      // later one replacing an earlier, but the sets come only from the first that carries
      // anything, so that they are not added over again.
      if (!done[static_cast<std::size_t>(index)]) AddSets(target, document.propertySets);
      done[static_cast<std::size_t>(index)] = 1;
    }
    // Sets on a product itself or its formation belong to the document too.
    for (std::size_t p = 0; p < m_products.size(); ++p)
      if (m_productDocument[p] != kNone)
        AddSets(m_products[p], m_documents[static_cast<std::size_t>(m_productDocument[p])].propertySets);
  }
  std::int32_t ProductOf(const Entity* entity) const {
    if (entity == nullptr) return kNone;
    // Document references may name a product, a formation or a definition; all three are brought
    // back to the product's ordinal. Anything else gives kNone.
    if (entity->type == Type::Product) return m_ordinal[IndexOf(entity)];
    if (entity->type == Type::Formation) {
      const Entity* product = RefParam(*entity, 0, Type::Product);
      return product != nullptr ? m_ordinal[IndexOf(product)] : kNone;
    }
    const std::int32_t definition = DefinitionOrdinal(entity);
    return definition == kNone ? kNone : m_definitionProduct[static_cast<std::size_t>(definition)];
  }

  // --- occurrences ----------------------------------------------------------------
  void ReadOccurrences() {
    const std::size_t count = m_occurrences.size();
    m_relating.assign(count, kNone);
    m_related.assign(count, kNone);
    // Marks the definitions that are placed somewhere. Those left at 0 are the candidates for the
    // root in Expand.
    m_used.assign(m_definitions.size(), 0);
    // Counts are kept one place to the right, so that the running sum below turns them directly
    // into start positions.
    std::vector<std::uint32_t> children(m_definitions.size() + 1, 0);
    std::size_t skipped = 0;
    for (std::size_t o = 0; o < count; ++o) {
      const Entity& occurrence = m.entities[m_occurrences[o]];
      const std::int32_t relating = DefinitionOrdinal(RefParam(occurrence, 2, Type::Definition));
      const std::int32_t related = DefinitionOrdinal(RefParam(occurrence, 3, Type::Definition));
      // A skipped occurrence keeps kNone in both m_relating and m_related, never in one alone, so
      // later loops need to test only one of them.
      if (relating == kNone || related == kNone) {
        ++skipped;
        continue;
      }
      // The shortest cycle is caught here, where its line is at hand; longer ones come out in
      // CheckExpansion.
      if (relating == related) {
        Fail(occurrence.line, "NEXT_ASSEMBLY_USAGE_OCCURRENCE #" + std::to_string(occurrence.id) +
                                  " places a PRODUCT_DEFINITION in itself (a cycle)");
        return;
      }
      m_relating[o] = relating;
      m_related[o] = related;
      m_used[static_cast<std::size_t>(related)] = 1;
      ++children[static_cast<std::size_t>(relating) + 1];
    }
    if (skipped > 0)
      Note(std::to_string(skipped) + " NEXT_ASSEMBLY_USAGE_OCCURRENCEs that do not join two PRODUCT_DEFINITIONs are left out");
    // Each definition's occurrences in file order, as one array.
    for (std::size_t d = 0; d < m_definitions.size(); ++d) children[d + 1] += children[d];
    // With definitions A, B, C and the occurrences A-B, A-C, B-C the counts 0, 2, 1, 0 become the
    // starts 0, 2, 3, 3 and the list is 0, 1, 2. Definition d owns the positions from start d up
    // to, but not including, start d + 1.
    m_childStart = children;
    m_childList.assign(children.back(), 0);
    // Write positions that move on as the list is filled. They are a copy because m_childStart has
    // to keep the starts for the walk.
    std::vector<std::uint32_t> fill(children.begin(), children.end() - 1);
    for (std::size_t o = 0; o < count; ++o)
      if (m_relating[o] != kNone) m_childList[fill[static_cast<std::size_t>(m_relating[o])]++] = static_cast<std::uint32_t>(o);
  }

  // --- placements -----------------------------------------------------------------
  struct UnionFind {
    std::unordered_map<std::uint64_t, std::uint64_t> parent;
    std::uint64_t Find(std::uint64_t id) {
      // An id that was never joined is its own root and is not added to the map, so
      // representations outside any relationship work as well.
      std::uint64_t root = id;
      for (auto it = parent.find(root); it != parent.end() && it->second != root; it = parent.find(root)) root = it->second;
      // Path compression, iteratively.
      while (id != root) {
        auto it = parent.find(id);
        if (it == parent.end()) break;
        const std::uint64_t next = it->second;
        // Each id on the way is hung directly below the root. With 1 to 2 to 3, Find(1) returns 3
        // and leaves 1 pointing at 3, so long chains are walked in full only once.
        it->second = root;
        id = next;
      }
      return root;
    }
    void Join(std::uint64_t a, std::uint64_t b) {
      // emplace leaves an id alone that already has a parent; assigning here would cut it off from
      // its chain.
      parent.emplace(a, a);
      parent.emplace(b, b);
      const std::uint64_t ra = Find(a), rb = Find(b);
      if (ra != rb) parent[ra] = rb;
    }
  };

  bool Axes(const Entity* placement, TORVEBOMTransform& transform) const {
    // Set first, so that the transform is defined even when a return below comes before FromAxes.
    transform = TORVEBOMIdentityTransform();
    if (placement == nullptr || placement->type != Type::Axis2Placement3D) return false;
    TORVEBOMStepAxes axes;
    if (!Triple(RefParam(*placement, 0, Type::CartesianPoint), axes.origin)) return false;
    const Entity* axis = RefParam(*placement, 1, Type::Direction);
    const Entity* reference = RefParam(*placement, 2, Type::Direction);
    // An axis that is there but can't be read is a failure, while an absent one leaves the default
    // of the axes structure in place.
    if (axis != nullptr && !Triple(axis, axes.axis)) return false;
    if (reference != nullptr) {
      if (!Triple(reference, axes.refDirection)) return false;
    } else if (axis != nullptr) {
      // No reference direction: the x axis, or y when the axis lies along x.
      const bool alongX = axes.axis[1] == 0.0 && axes.axis[2] == 0.0;
      // The reference direction must not be parallel to the axis, or it would fix no x direction.
      // Axis (0, 0, 1) gets (1, 0, 0), and axis (1, 0, 0) gets (0, 1, 0).
      axes.refDirection = alongX ? std::array<double, 3>{0.0, 1.0, 0.0} : std::array<double, 3>{1.0, 0.0, 0.0};
    }
    return TORVEBOMStepPlacement::FromAxes(axes, transform);
  }

  void ReadPlacements() {
    m_placementOf.assign(m_occurrences.size(), kNoPlacement);
    // Which definition each shape representation stands for, along plain relationship chains.
    UnionFind chains;
    for (const Entity& entity : m.entities) {
      if (entity.type != Type::RepresentationRelationship) continue;
      const Value* with = Param(entity, 2);
      // Only relationships without a transformation join a chain. One with a transformation links
      // a component to its assembly, and joining those would make two definitions share one owner.
      if (with != nullptr && with->kind != Kind::Unset) continue;
      const Value* a = Param(entity, 0);
      const Value* b = Param(entity, 1);
      if (a != nullptr && b != nullptr && a->kind == Kind::Ref && b->kind == Kind::Ref) chains.Join(a->ref, b->ref);
    }
    // Keyed by the root of a chain, so it may be filled only after all joins are done: a later
    // Join could change the root and the entry would not be found. The first definition for a
    // chain is kept.
    std::unordered_map<std::uint64_t, std::int32_t> owner;
    for (const Entity& entity : m.entities) {
      if (entity.type != Type::ShapeDefinitionRepresentation) continue;
      const Entity* shape = RefParam(entity, 0, Type::DefinitionShape);
      const Value* representation = Param(entity, 1);
      if (shape == nullptr || representation == nullptr || representation->kind != Kind::Ref) continue;
      const std::int32_t definition = DefinitionOrdinal(RefParam(*shape, 0, Type::Definition));
      if (definition != kNone) owner.emplace(chains.Find(representation->ref), definition);
    }
    auto ownerOf = [&](const Value* representation) -> std::int32_t {
      if (representation == nullptr || representation->kind != Kind::Ref) return kNone;
      auto found = owner.find(chains.Find(representation->ref));
      return found == owner.end() ? kNone : found->second;
    };
    std::size_t unread = 0;
    for (const Entity& entity : m.entities) {
      if (entity.type != Type::ContextDependentShapeRepresentation) continue;
      const Entity* relationship = RefParam(entity, 0, Type::RepresentationRelationship);
      const Entity* shape = RefParam(entity, 1, Type::DefinitionShape);
      const Entity* occurrence = shape != nullptr ? RefParam(*shape, 0, Type::Occurrence) : nullptr;
      // Without a relationship or an occurrence there is nothing to place, so this is not counted
      // as unread.
      if (relationship == nullptr || occurrence == nullptr) continue;
      const std::size_t o = static_cast<std::size_t>(m_ordinal[IndexOf(occurrence)]);
      const Entity* transformation = RefParam(*relationship, 2, Type::ItemDefinedTransformation);
      // These two are worked out only to see that both placements can be read; Placement computes
      // them again when it needs them.
      TORVEBOMTransform first, second;
      if (transformation == nullptr || !Axes(RefParam(*transformation, 0, Type::Other), first) ||
          !Axes(RefParam(*transformation, 1, Type::Other), second)) {
        // m_placementOf is not touched here, so an occurrence with no other placement stays at the
        // identity.
        ++unread;
        continue;
      }
      // Which way round the relationship is: worked out once here, the placement made
      // again as each instance is made (no array of placements beside the tree).
      const std::int32_t one = ownerOf(Param(*relationship, 0));
      const std::int32_t two = ownerOf(Param(*relationship, 1));
      // Reversed only when the first representation belongs to the assembly and the second to the
      // component. If either owner is unknown or does not fit, the usual order of component first
      // is assumed.
      const bool reversed = one != kNone && one == m_relating[o] && two == m_related[o];
      // Packs two facts into one number: relationship 21 reversed is 43, and 43 / 2 gives 21 with
      // the remainder 1. Entity indexes must stay below 2^31 - 1 for this, so that no result meets
      // kNoPlacement. A later entity for the same occurrence replaces an earlier one.
      m_placementOf[o] = IndexOf(relationship) * 2 + (reversed ? 1u : 0u);
    }
    if (unread > 0)
      Note(std::to_string(unread) + " placements are not ITEM_DEFINED_TRANSFORMATIONs of AXIS2_PLACEMENT_3Ds and are read as the identity");
  }

  TORVEBOMTransform Placement(std::size_t o) const {
    // Needs the model's entities and values, so it has to run before ReleaseModel lets them go.
    if (m_placementOf[o] == kNoPlacement) return TORVEBOMIdentityTransform();
    const Entity& relationship = m.entities[m_placementOf[o] / 2];
    const bool reversed = (m_placementOf[o] & 1u) != 0;
    const Entity* transformation = RefParam(relationship, 2, Type::ItemDefinedTransformation);
    TORVEBOMTransform first, second;
    if (transformation == nullptr || !Axes(RefParam(*transformation, 0, Type::Other), first) ||
        !Axes(RefParam(*transformation, 1, Type::Other), second))
      return TORVEBOMIdentityTransform();
    {
      // The transformation takes the first item onto the second; the first
      // representation is the component's, unless the file has them the other way.
      const TORVEBOMTransform& to = reversed ? first : second;
      const TORVEBOMTransform& from = reversed ? second : first;
      // Undoes the component's own axes, then applies those in the assembly. Without rotation,
      // from (10, 0, 0) to (0, 5, 0) gives the shift (-10, 5, 0), which brings the component's
      // point (10, 0, 0) to (0, 5, 0). When from is the identity, the product is left out and the
      // file's numbers stay free of rounding.
      return from == TORVEBOMIdentityTransform() ? to
                                                 : TORVEBOMStepPlacement::Compose(to, TORVEBOMStepPlacement::InverseRigid(from));
    }
  }

  // --- unit -----------------------------------------------------------------------
  void ReadUnit() {
    static constexpr struct {
      const char* prefix;
      TORVUnit unit;
    } kSi[] = {{"MICRO", TORV_UNIT_MICROMETER}, {"MILLI", TORV_UNIT_MILLIMETER}, {"CENTI", TORV_UNIT_CENTIMETER},
               {"DECI", TORV_UNIT_DECIMETER},   {"", TORV_UNIT_METER},           {"KILO", TORV_UNIT_KILOMETER}};
    bool found = false;
    // The unit that holds when no length unit in the file can be read.
    TORVUnit unit = TORV_UNIT_MILLIMETER;
    for (const Entity& entity : m.entities) {
      if (entity.type != Type::LengthUnit) continue;
      // A conversion-based unit such as the inch is defined by way of an SI unit, which then also
      // stands in the file. It therefore wins as soon as its name is recognised, even over an SI
      // unit found earlier.
      if (const Value* converted = Partial(entity, "CONVERSION_BASED_UNIT")) {
        const Value* name = Member(converted, 0);
        TORVUnit named = TORV_UNIT_NONE;
        if (name != nullptr && name->kind == Kind::String &&
            TORVUnitValue::GetUnitFromString(named, FromUtf8(m.Text(*name))).IsSuccess()) {
          m_tree.SetUnit(named);
          return;
        }
        // A name that is not recognised does not end the search; another length unit can still
        // decide.
        continue;
      }
      const Value* si = Partial(entity, "SI_UNIT");
      // The first SI unit with a known prefix is kept, but the loop goes on, as a conversion-based
      // unit may still follow.
      if (si == nullptr || found) continue;
      const Value* prefix = Member(si, 0);
      const std::string text = prefix != nullptr && prefix->kind == Kind::Enum ? m.Text(*prefix) : std::string();
      for (const auto& entry : kSi)
        if (text == entry.prefix) {
          unit = entry.unit;
          found = true;
        }
    }
    m_tree.SetUnit(unit);
  }

  // --- the tree -------------------------------------------------------------------
  std::int32_t DocumentOfDefinition(std::int32_t definition) const {
    const std::int32_t product = m_definitionProduct[static_cast<std::size_t>(definition)];
    return product == kNone ? kNone : m_productDocument[static_cast<std::size_t>(product)];
  }

  // One open definition on the walk's stack, with the tree node made for it. It takes the place of
  // a recursive call, so the depth of the assembly does not use up the program's stack.
  struct Frame {
    std::int32_t definition;
    std::int32_t node;
    std::uint32_t next;  // position in m_childList
  };

  bool Expand() {
    std::vector<std::int32_t> roots;
    std::vector<std::int32_t> leaves;
    for (std::size_t d = 0; d < m_definitions.size(); ++d) {
      if (m_used[d]) continue;
      (m_childStart[d + 1] > m_childStart[d] ? roots : leaves).push_back(static_cast<std::int32_t>(d));
    }
    // Definitions that are neither placed nor have children count only when no assembly is there,
    // as in a file of single parts. Otherwise they get no node, though their documents are still
    // added.
    if (roots.empty()) roots = leaves;
    if (roots.size() > 1) {
      const std::int32_t marked = MarkedRoot(roots);
      if (marked != kNone) roots.assign(1, marked);
    }
    // With no unplaced definition at all, each one has a parent, and in a finite file that can
    // only be a cycle.
    if (roots.empty()) {
      const Entity& first = m.entities[m_occurrences.empty() ? m_definitions[0] : m_occurrences[0]];
      return Fail(first.line, "every PRODUCT_DEFINITION is placed in another: the NEXT_ASSEMBLY_USAGE_OCCURRENCEs make a cycle");
    }
    // Has to come before any node is made, because a small file can expand to a huge tree.
    if (!CheckExpansion(roots)) return false;
    // The numbers in m_productDocument serve as the tree's document numbers from here on, so the
    // documents are added in this order to a tree that has none yet. Each one is emptied once it
    // is handed over, to keep memory down.
    for (auto& document : m_documents) {
      m_tree.AddDocument(document);
      document = TORVEBOMAssemblyDocument();
    }
    std::vector<char> onPath(m_definitions.size(), 0);
    std::vector<Frame> stack;
    // The roots first, then the file's values go and only the instances' texts and
    // placements stay: the tree does not grow beside the whole file.
    std::vector<std::pair<std::int32_t, int>> tops;
    if (roots.size() == 1) {
      tops.emplace_back(roots[0], AddRoot(roots[0]));
    } else {
      Note("the file has " + std::to_string(roots.size()) + " root assemblies; they are read under one root named \"" +
           m_name + "\"");
      TORVEBOMAssemblyNode made;
      made.name = FromUtf8(m_name);
      made.identifier = made.name;
      // This extra root stands for no definition; CheckExpansion has counted it as one instance
      // more.
      const int root = m_tree.AddNode(Tree::kNone, made);
      for (std::int32_t definition : roots) {
        TORVEBOMAssemblyNode values;
        if (const Entity* product = ProductEntity(definition)) {
          values.name = FromUtf8(TextParam(*product, 1));
          values.identifier = FromUtf8(TextParam(*product, 0));
        }
        values.document = DocumentOfDefinition(definition);
        values.sourceDocument = values.document;
        const int node = m_tree.AddNode(root, values);
        if (node == Tree::kNone) return Fail(0, "out of memory");
        for (std::uint32_t shape : ShapesOf(definition)) AddSets(shape, *m_tree.EditNodePropertySets(node));
        tops.emplace_back(definition, node);
      }
    }
    // May come only after all roots are made, since their names and shapes are read from the
    // entities. After this, Walk lives on the texts, the transforms and the sets already read.
    ReleaseModel();
    for (const auto& top : tops) {
      stack.push_back(Frame{top.first, top.second, m_childStart[static_cast<std::size_t>(top.first)]});
      onPath[static_cast<std::size_t>(top.first)] = 1;
      // Walk returns with an empty stack and the path marks cleared again, so one pair serves all
      // roots.
      if (!Walk(stack, onPath)) return false;
    }
    return true;
  }

  // What the instances need of the file, taken out of it; then the file's entities and
  // values go (their texts stay, the instances' names are among them).
  void ReleaseModel() {
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<std::int32_t>().swap(m_ordinal);  // not needed for what is taken out
    m_instanceTexts.resize(m_occurrences.size());
    m_transforms.resize(m_occurrences.size());
    // Covers skipped occurrences too, so that both arrays can be indexed by occurrence ordinal.
    for (std::size_t o = 0; o < m_occurrences.size(); ++o) {
      const Entity& occurrence = m.entities[m_occurrences[o]];
      InstanceTexts& texts = m_instanceTexts[o];
      if (const Value* id = Param(occurrence, 0); id != nullptr && id->kind == Kind::String) {
        texts.id = id->text;
        // In a string value aux is the length of the text and not an end index as in a list.
        // Values that are not strings leave the length at 0 and read as empty text.
        texts.idLength = id->aux;
      }
      if (const Value* name = Param(occurrence, 1); name != nullptr && name->kind == Kind::String) {
        texts.name = name->text;
        texts.nameLength = name->aux;
      }
      // Computed once for each occurrence, however often the walk comes past it.
      m_transforms[o] = Placement(o);
    }
    std::vector<Entity>().swap(m.entities);
    std::vector<Value>().swap(m.values);
    std::vector<std::pair<std::uint64_t, std::uint32_t>>().swap(m.byId);
    std::vector<std::uint32_t>().swap(m_placementOf);
  }

  TORVString Text(std::uint64_t offset, std::uint32_t length) const {
    return TORVString(m.texts.data() + offset, length, "UTF-8");
  }

  // Before any node is made: the definitions children first (no recursion), which
  // finds a cycle, and the number of instances the roots expand to, which must stay
  // within the limit (a definition used twice on each of 40 levels would make 2^40).
  bool CheckExpansion(const std::vector<std::int32_t>& roots) {
    const std::size_t count = m_definitions.size();
    // Counts for each definition the child occurrences whose size is not yet added. A definition
    // is ready when this is 0, so children are finished before their parents.
    std::vector<std::uint32_t> pending(count, 0);
    // The same layout as m_childStart, but turned round: for each definition, the occurrences that
    // place it.
    std::vector<std::uint32_t> parentStart(count + 1, 0);
    for (std::size_t o = 0; o < m_occurrences.size(); ++o)
      if (m_related[o] != kNone) ++parentStart[static_cast<std::size_t>(m_related[o]) + 1];
    for (std::size_t d = 0; d < count; ++d) {
      parentStart[d + 1] += parentStart[d];
      pending[d] = m_childStart[d + 1] - m_childStart[d];
    }
    std::vector<std::uint32_t> parents(parentStart.back(), 0);
    std::vector<std::uint32_t> fill(parentStart.begin(), parentStart.end() - 1);
    for (std::size_t o = 0; o < m_occurrences.size(); ++o)
      if (m_related[o] != kNone) parents[fill[static_cast<std::size_t>(m_related[o])]++] = static_cast<std::uint32_t>(o);
    const std::int64_t limit = Limit();
    // The number of nodes a definition expands to, itself included. If A holds B twice and B holds
    // C twice, then C is 1, B is 1 + 1 + 1 = 3 and A is 1 + 3 + 3 = 7.
    std::vector<std::int64_t> size(count, 1);
    std::vector<std::uint32_t> ready;
    for (std::size_t d = 0; d < count; ++d)
      if (pending[d] == 0) ready.push_back(static_cast<std::uint32_t>(d));
    while (!ready.empty()) {
      const std::uint32_t d = ready.back();
      ready.pop_back();
      for (std::uint32_t i = parentStart[d]; i < parentStart[d + 1]; ++i) {
        const std::size_t parent = static_cast<std::size_t>(m_relating[parents[i]]);
        // Held at limit + 1, which is enough to show that the limit is passed and keeps repeated
        // doubling from overflowing 64 bits.
        size[parent] = std::min(size[parent] + size[d], limit + 1);
        // Each occurrence lowers the count by one, so a parent that places the same child twice
        // waits for both to be added.
        if (--pending[parent] == 0) ready.push_back(static_cast<std::uint32_t>(parent));
      }
    }
    for (std::size_t o = 0; o < m_occurrences.size(); ++o) {
      // A definition in a cycle, or one that leads down to a cycle, never gets to 0. The test
      // covers all definitions, including those that are not below a chosen root.
      if (m_related[o] == kNone || pending[static_cast<std::size_t>(m_related[o])] == 0) continue;
      const Entity& occurrence = m.entities[m_occurrences[o]];
      return Fail(occurrence.line, "NEXT_ASSEMBLY_USAGE_OCCURRENCE #" + std::to_string(occurrence.id) +
                                       " is part of a cycle: a PRODUCT_DEFINITION is placed inside itself");
    }
    std::int64_t total = roots.size() > 1 ? 1 : 0;
    for (std::int32_t root : roots) total = std::min(total + size[static_cast<std::size_t>(root)], limit + 1);
    if (total > limit)
      return Fail(0, "the assembly expands to more than " + std::to_string(limit) +
                         " instances (definitions used many times over); this reader stops there");
    return true;
  }

  // A million instances always; beyond, a thousand for each occurrence in the file,
  // up to kMaxInstances.
  std::int64_t Limit() const {
    // With 500 occurrences the product is 500000 and the limit is 1000000; with 5000 it is
    // 5000000, unless kMaxInstances is lower.
    const std::int64_t byFile = 1000 * static_cast<std::int64_t>(m_occurrences.size());
    return std::min<std::int64_t>(TORVEBOMStepReader::kMaxInstances, std::max<std::int64_t>(1000000, byFile));
  }

  const Entity* ProductEntity(std::int32_t definition) const {
    const std::int32_t product = m_definitionProduct[static_cast<std::size_t>(definition)];
    return product == kNone ? nullptr : &m.entities[m_products[static_cast<std::size_t>(product)]];
  }

  // The shapes of a definition that carry properties: what belongs to a root node.
  std::vector<std::uint32_t> ShapesOf(std::int32_t definition) {
    // The index is built at the first call, which must come before ReleaseModel, as it reads the
    // shapes and their parameters. Later calls only look up.
    if (!m_shapesIndexed) {
      m_shapesIndexed = true;
      for (const auto& entry : m_targets.byEntity) {
        const Entity& shape = m.entities[entry.first];
        if (shape.type != Type::DefinitionShape) continue;
        const Value* target = Param(shape, 0);
        if (target != nullptr && target->kind == Kind::Ref) m_shapes[target->ref].push_back(entry.first);
      }
      // The map above is gone through in no fixed order. Sorting by entity index makes the result
      // the same on each run, which matters because AddRoot lets a later shape replace values of
      // an earlier one.
      for (auto& entry : m_shapes) std::sort(entry.second.begin(), entry.second.end());
    }
    auto found = m_shapes.find(m.entities[m_definitions[static_cast<std::size_t>(definition)]].id);
    return found == m_shapes.end() ? std::vector<std::uint32_t>() : found->second;
  }

  // Among several candidates, the one our own writer marked as the root.
  std::int32_t MarkedRoot(const std::vector<std::int32_t>& candidates) {
    std::int32_t marked = kNone;
    for (std::int32_t definition : candidates)
      for (std::uint32_t shape : ShapesOf(definition))
        if (Record(shape, "Identifier") != nullptr) {
          // Two different definitions with the mark decide nothing, and the file is then read as
          // one with several roots. Two marked shapes of the same definition are fine.
          if (marked != kNone && marked != definition) return kNone;
          marked = definition;
        }
    return marked;
  }

  int AddRoot(std::int32_t definition) {
    TORVEBOMAssemblyNode values;
    const Entity* product = ProductEntity(definition);
    if (product != nullptr) {
      // The product's texts are the starting values; the records on the definition's shapes
      // replace them below where they have the key.
      values.name = FromUtf8(TextParam(*product, 1));
      values.identifier = FromUtf8(TextParam(*product, 0));
    }
    const std::int32_t document = DocumentOfDefinition(definition);
    // Replaces a role that ReadDocuments may have taken from a record.
    if (document != kNone) m_tree.GetDocument(document)->role = TORVEBOMDocumentRole::Root;
    const std::vector<std::uint32_t> shapes = ShapesOf(definition);
    for (std::uint32_t shape : shapes) {
      if (const TORVString* name = Record(shape, "Name")) values.name = *name;
      if (const TORVString* identifier = Record(shape, "Identifier")) values.identifier = *identifier;
      if (const TORVString* config = Record(shape, "ConfigName")) values.configName = *config;
      if (const TORVString* link = Record(shape, "RefLinkId")) values.refLinkId = *link;
      if (const TORVString* transform = Record(shape, "Transform"))
        TORVEBOMStepRecord::ParseNumbers(transform->toUTF8(), values.transform);
      // Unlike the instances in Walk, which link to their document by default, the root node is
      // linked only when its record says so.
      if (RecordFlag(shape, "DocumentLinked")) values.document = values.sourceDocument = document;
      ReadIdentity(shape, values);
    }
    const int root = m_tree.AddNode(Tree::kNone, values);
    // The sets can be added only now, since they are written into the node that AddNode has just
    // made.
    for (std::uint32_t shape : shapes) AddSets(shape, *m_tree.EditNodePropertySets(root));
    return root;
  }

  void ReadIdentity(std::uint32_t target, TORVEBOMAssemblyNode& values) const {
    // Keys that are absent leave the node's values as they are.
    if (const TORVString* pid = Record(target, "PID")) values.pid = *pid;
    if (const TORVString* pname = Record(target, "PName")) values.pname = *pname;
    if (const TORVString* guid = Record(target, "GUID")) values.guid = *guid;
  }

  bool Walk(std::vector<Frame>& stack, std::vector<char>& onPath) {
    while (!stack.empty()) {
      // A reference into the stack, which the push at the end of the loop may move in memory. All
      // that is needed of the frame has to be read, and its position moved on, before that push.
      Frame& frame = stack.back();
      const std::size_t definition = static_cast<std::size_t>(frame.definition);
      // All children are done. The mark is taken back, because the same definition may well appear
      // again on another branch; only a repeat on the current path is a cycle.
      if (frame.next == m_childStart[definition + 1]) {
        onPath[definition] = 0;
        stack.pop_back();
        continue;
      }
      const std::uint32_t o = m_childList[frame.next++];
      const std::int32_t child = m_related[o];
      // CheckExpansion found every cycle before; this only guards the walk.
      if (onPath[static_cast<std::size_t>(child)]) return Fail(0, "a PRODUCT_DEFINITION is placed inside itself (a cycle)");
      TORVEBOMAssemblyNode values;
      const InstanceTexts& texts = m_instanceTexts[o];
      values.identifier = Text(texts.id, texts.idLength);
      values.name = Text(texts.name, texts.nameLength);
      values.document = DocumentOfDefinition(child);
      values.sourceDocument = values.document;
      // An instance links to its document by the document's identifier, unless its
      // record says otherwise.
      if (values.document != kNone) values.refLinkId = m_tree.GetDocument(values.document)->identifier;
      values.transform = m_transforms[o];
      // An entity index. It still works as a key into m_targets even though the entity itself has
      // been freed.
      const std::uint32_t target = m_occurrences[o];
      const bool recorded = m_targets.byEntity.count(target) > 0;
      if (recorded) {
        if (const TORVString* config = Record(target, "ConfigName")) values.configName = *config;
        if (const TORVString* link = Record(target, "RefLinkId")) values.refLinkId = *link;
        ReadIdentity(target, values);
        if (const TORVString* missing = Record(target, "Missing")) {
          // The text is compared with that of each known reason; any other text leaves the field
          // at its default.
          for (TORVEBOMInstanceMissing reason : {TORVEBOMInstanceMissing::MarkedMissing, TORVEBOMInstanceMissing::FileNotFound})
            if (missing->toUTF8() == TORVEBOMInstanceMissingText(reason)) values.missing = reason;
        }
        if (RecordFlag(target, "NoPosition")) {
          // As the E-BOM reading leaves an instance without a Position.
          values.hasPosition = false;
          // All zeros and not the identity, so the transform that was set above must be
          // overwritten here.
          values.transform.fill(0.0);
        }
      }
      const int parent = frame.node;
      const int node = m_tree.AddNode(parent, std::move(values));
      if (node == Tree::kNone) return Fail(0, "out of memory");
      // Added to each instance anew, so every node made from this occurrence has its own copy of
      // the sets.
      if (recorded) AddSets(target, *m_tree.EditNodePropertySets(node));
      stack.push_back(Frame{child, node, m_childStart[static_cast<std::size_t>(child)]});
      onPath[static_cast<std::size_t>(child)] = 1;
    }
    return true;
  }

  Model& m;
  std::string m_name;
  Tree& m_tree;
  TORVEBOMStepReadReport& m_report;
  std::vector<std::int32_t> m_ordinal;
  // Entity indexes in the order of the model. A position in one of these lists is the ordinal that
  // the other tables use.
  std::vector<std::uint32_t> m_products, m_definitions, m_occurrences;
  std::vector<std::int32_t> m_definitionProduct, m_productDocument;
  std::vector<TORVEBOMAssemblyDocument> m_documents;
  // Must not grow after ReadProperties, as Record hands out pointers into it.
  std::vector<ReadSet> m_sets;
  Targets m_targets;
  std::vector<std::int32_t> m_relating, m_related;
  std::vector<char> m_used;
  std::vector<std::uint32_t> m_childStart, m_childList;
  // Offsets and lengths into the model's text buffer in place of strings, so a name is turned into
  // a TORVString only when its node is made. That buffer has to outlast the walk.
  struct InstanceTexts {
    std::uint64_t id = 0;
    std::uint64_t name = 0;
    std::uint32_t idLength = 0;
    std::uint32_t nameLength = 0;
  };
  std::vector<InstanceTexts> m_instanceTexts;
  std::vector<TORVEBOMTransform> m_transforms;
  static constexpr std::uint32_t kNoPlacement = 0xFFFFFFFFu;
  std::vector<std::uint32_t> m_placementOf;  // the relationship's entity index times 2, plus 1 when reversed
  bool m_shapesIndexed = false;
  // Keyed by the number that the shape refers to in the file, not by an entity index or ordinal.
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_shapes;
};

}  // namespace

// Clears the tree at the start, so that document numbers begin at 0, and again after a failure, so
// that the caller never sees a half-made tree. After success the model's entities and values are
// gone, and it can't be built from a second time.
bool BuildTree(Model& model, const std::string& name, TORVEBOMAssemblyTree& tree, TORVEBOMStepReadReport& report) {
  tree.Clear();
  Builder builder(model, name, tree, report);
  if (builder.Build()) return true;
  tree.Clear();
  return false;
}

}  // namespace stepmodel

/*
 * Looks for documents that nothing uses, references whose representations are absent or unbound,
 * and parameters whose value type changes from one instance to another. Each check is a pass of
 * its own over the tree that the finding list carries, adds its results to that list and keeps
 * nothing between calls.
 */
#include "check/internal/TORVEBOMUsageChecks.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/internal/TORVEBOMCodes.h"
#include "check/internal/TORVEBOMFindingList.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
namespace C = TORVEBOMCodes;
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;

// Borrows the characters without copying them, so the string must outlive the view and stay
// unchanged while a map uses it as a key.
std::u16string_view View(const TORVString& text) {
  return std::u16string_view(text.data(), static_cast<std::size_t>(text.length()));
}

// Ignores a negative index or one past the end, so callers can pass a link without first testing
// whether it is bound.
void Use(std::vector<char>& used, int document) {
  if (document >= 0 && document < static_cast<int>(used.size())) used[static_cast<std::size_t>(document)] = 1;
}

// A type without a known name is shown by its number alone.
std::string TypeName(int type) {
  const char* name = TORVEBOMAssemblyValueTypeName(type);
  return name != nullptr ? std::to_string(type) + " (" + name + ")" : std::to_string(type);
}

// An absent representation is passed over here, since the caller reports a reference that has
// neither kind. The reference index must be valid because its name is read through the returned
// pointer.
void CheckRepresentation(TORVEBOMFindingList& findings, int reference, bool present,
                         const TORVEBOMAssemblyRepresentation& representation) {
  if (!present || representation.shapeDocument >= 0) return;
  findings.AddForReference(C::kUnboundRepresentation, reference,
                           "representation " + TORVEBOMQuoted(representation.name) + " of reference " +
                               TORVEBOMQuoted(findings.Tree().GetReference(reference)->name) +
                               " is bound to no shape document (shape " + TORVEBOMQuoted(representation.shapeId) + ")");
}

// The first typed use stays the yardstick for later ones; the reported flag limits each parameter
// to one finding.
struct ParamUse {
  int type;
  int node;
  bool reported;
};
// Parameter name -> its first typed use, per set name.
using ParamUses = std::unordered_map<std::u16string_view, std::unordered_map<std::u16string_view, ParamUse>>;
}  // namespace

// Marks first and reports second, because a document may be used by a node or reference that comes
// much later in the tree.
void TORVEBOMCheckUnusedDocuments(TORVEBOMFindingList& findings, const std::vector<int>& alsoUsed) {
  const Tree& tree = findings.Tree();
  std::vector<char> used(static_cast<std::size_t>(tree.GetDocumentCount()), 0);
  for (int node = 0; node < tree.GetNodeCount(); ++node) {
    Use(used, tree.GetNode(node)->document);
    Use(used, tree.GetNode(node)->sourceDocument);
  }
  for (int document : alsoUsed) Use(used, document);
  // References count as users even if no instance points to them. A shape document counts only
  // when its representation is present.
  for (int i = 0; i < tree.GetReferenceCount(); ++i) {
    const TORVEBOMAssemblyReference& reference = *tree.GetReference(i);
    Use(used, reference.sourceDocument);
    if (reference.hasLight) Use(used, reference.light.shapeDocument);
    if (reference.hasDetailed) Use(used, reference.detailed.shapeDocument);
  }
  for (int i = 0; i < tree.GetDocumentCount(); ++i) {
    const TORVEBOMAssemblyDocument& document = *tree.GetDocument(i);
    if (used[static_cast<std::size_t>(i)] || document.role == TORVEBOMDocumentRole::Root) continue;
    findings.AddForDocument(C::kDocumentNeverPlaced, i,
                            "document " + TORVEBOMQuoted(document.name) + " (" + TORVEBOMQuoted(document.identifier) +
                                ") is registered but never placed");
  }
}

void TORVEBOMCheckRepresentations(TORVEBOMFindingList& findings) {
  const Tree& tree = findings.Tree();
  for (int i = 0; i < tree.GetReferenceCount(); ++i) {
    const TORVEBOMAssemblyReference& reference = *tree.GetReference(i);
    // When this finding is added, both calls below return at once, so the reference gets no second
    // finding.
    if (!reference.hasLight && !reference.hasDetailed)
      findings.AddForReference(C::kReferenceWithoutRepresentation, i,
                               "reference " + TORVEBOMQuoted(reference.name) + " (" +
                                   TORVEBOMQuoted(reference.identifier) + ") has no representation");
    CheckRepresentation(findings, i, reference.hasLight, reference.light);
    CheckRepresentation(findings, i, reference.hasDetailed, reference.detailed);
  }
}

void TORVEBOMCheckParamTypes(TORVEBOMFindingList& findings) {
  const Tree& tree = findings.Tree();
  // Slot 0 holds ordinary sets and slot 1 BIM sets, so equal names in the two kinds are never
  // compared with each other.
  ParamUses uses[2];
  for (int node = 0; node < tree.GetNodeCount(); ++node) {
    const TORVEBOMAssemblyPropertySets& sets = tree.GetNodePropertySets(node);
    if (sets.IsEmpty()) continue;
    for (Kind kind : {Kind::Ordinary, Kind::BIM}) {
      for (int s = 0; s < sets.GetCount(kind); ++s) {
        const TORVEBOMAssemblyPropertySet& set = *sets.GetSet(kind, s);
        auto& params = uses[kind == Kind::BIM ? 1 : 0][View(set.name)];
        for (const TORVEBOMAssemblyParam& param : set.params) {
          // Skipped before the map is touched, so an untyped parameter cannot become the first use
          // that others are measured against.
          if (param.valueType == -1) continue;
          // An existing entry is left as it was. With types 1, 2 and 3 at nodes 0, 4 and 9, node 4
          // gets the finding, which cites node 0, and node 9 adds nothing.
          auto [use, added] = params.try_emplace(View(param.name), ParamUse{param.valueType, node, false});
          if (added || use->second.reported || use->second.type == param.valueType) continue;
          use->second.reported = true;
          findings.AddForNode(C::kInconsistentParamType, node, -1,
                              "parameter " + TORVEBOMQuoted(param.name) + " of property set " +
                                  TORVEBOMQuoted(set.name) + " has type " + TypeName(param.valueType) +
                                  " here but " + TypeName(use->second.type) + " at " + findings.Path(use->second.node));
        }
      }
    }
  }
}

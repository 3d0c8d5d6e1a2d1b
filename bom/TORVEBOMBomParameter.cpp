/*
 * Resolves a "Set.Parameter" text against the property sets of an assembly tree and reads the
 * values found there. Find tries the possible splits and keeps the first pair that the tree
 * carries; In and OfNode look up that stored pair, so they are of use only after Find has returned
 * true. The pointers they return lead into the property sets searched, and Typed turns such a
 * parameter into a value.
 */
#include "bom/TORVEBOMBomParameter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
using Kind = TORVEBOMPropertySetKind;

const TORVEBOMAssemblyParam* FindIn(const TORVEBOMAssemblyPropertySets& sets, const TORVString& set,
                                    const TORVString& param) {
  for (Kind kind : {Kind::Ordinary, Kind::BIM}) {
    for (int i = 0; i < sets.GetCount(kind); ++i) {
      const TORVEBOMAssemblyPropertySet* candidate = sets.GetSet(kind, i);
      // A set of this name without the parameter does not end the search: a later set of the same
      // name may still hold it.
      if (!(candidate->name == set)) continue;
      for (const TORVEBOMAssemblyParam& p : candidate->params)
        if (p.name == param) return &p;
    }
  }
  return nullptr;
}

bool Carried(const TORVEBOMAssemblyTree& tree, const TORVString& set, const TORVString& param) {
  for (int i = 0; i < tree.GetDocumentCount(); ++i)
    if (FindIn(tree.GetDocument(i)->propertySets, set, param) != nullptr) return true;
  for (int i = 0; i < tree.GetNodeCount(); ++i)
    if (FindIn(tree.GetNodePropertySets(i), set, param) != nullptr) return true;
  return false;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}
}  // namespace

bool TORVEBOMBomParameter::Find(const TORVEBOMAssemblyTree& tree, const std::string& text, TORVEBOMBomParameter& out) {
  // For "A.B.C" this tries set "A" with "B.C", then "A.B" with "C"; a text without a dot never
  // enters the loop.
  for (std::size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1)) {
    TORVString set(text.data(), dot, "UTF-8");
    TORVString param(text.data() + dot + 1, text.size() - dot - 1, "UTF-8");
    if (set.isEmpty() || param.isEmpty() || !Carried(tree, set, param)) continue;
    out.m_text = text;
    out.m_set = set;
    out.m_param = param;
    return true;
  }
  return false;
}

const TORVEBOMAssemblyParam* TORVEBOMBomParameter::In(const TORVEBOMAssemblyPropertySets& sets) const {
  return FindIn(sets, m_set, m_param);
}

const TORVEBOMAssemblyParam* TORVEBOMBomParameter::OfNode(const TORVEBOMAssemblyTree& tree, int node) const {
  const TORVEBOMAssemblyParam* own = In(tree.GetNodePropertySets(node));
  if (own != nullptr) return own;
  const TORVEBOMAssemblyNode* values = tree.GetNode(node);
  const TORVEBOMAssemblyDocument* document = values != nullptr ? tree.GetDocument(values->document) : nullptr;
  return document != nullptr ? In(document->propertySets) : nullptr;
}

TORVEBOMBomValue TORVEBOMBomParameter::Typed(const TORVEBOMAssemblyParam& param) {
  std::string text = param.value.toUTF8();
  double number = 0.0;
  switch (param.valueType) {
    case 2:
      // The limit lies just under 2^53, up to which a double holds whole numbers exactly. "12"
      // becomes 12, while "12.0" and "1e3" stay text.
      if (TORVEBOMBomParseNumber(text, number) && std::trunc(number) == number && std::fabs(number) < 9.0e15 &&
          text.find_first_of(".eE") == std::string::npos)
        return static_cast<std::int64_t>(number);
      break;
    case 3:
      if (TORVEBOMBomParseNumber(text, number)) return number;
      break;
    case 4: {
      std::string upper = Upper(text);
      if (upper == "YES" || upper == "TRUE") return true;
      if (upper == "NO" || upper == "FALSE") return false;
      break;
    }
    default:
      break;
  }
  return text;
}

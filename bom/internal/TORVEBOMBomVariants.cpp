/*
 * Groups the occurrences of a walk so that equal sub-assemblies share one variant id. A pass from
 * the last occurrence to the first gives each one an id from its document and its children's ids,
 * and a pass forward then finds each variant's first occurrence and its number within its
 * document. Both rest on the walk listing a parent before its children and each subtree without a
 * gap.
 */
#include "bom/internal/TORVEBOMBomVariants.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <unordered_map>

namespace {
// The splitmix64 finalizer: close inputs give unrelated outputs.
std::uint64_t Mix(std::uint64_t x) {
  // Unsigned arithmetic wraps, which the mixing relies on; the addition keeps 0 from mapping to 0.
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}
}  // namespace

bool TORVEBOMBomVariants::Child::operator<(const Child& other) const noexcept {
  return std::tie(variant, multiplicity, uom) < std::tie(other.variant, other.multiplicity, other.uom);
}

bool TORVEBOMBomVariants::Child::operator==(const Child& other) const noexcept {
  return variant == other.variant && multiplicity == other.multiplicity && uom == other.uom;
}

TORVEBOMBomVariants::TORVEBOMBomVariants(const TORVEBOMBomWalk& walk, const std::vector<int>& documentOf,
                                         const std::vector<std::int32_t>& uomOf) {
  const auto& occurrences = walk.GetOccurrences();
  const std::size_t count = occurrences.size();
  // Subtree sizes, so that the direct children of an occurrence can be stepped over.
  std::vector<std::int32_t> size(count, 1);
  // Going backwards, a size is final before it is added to the parent's. Root, A, B inside A, then
  // C gives 4, 2, 1, 1, so the root's children are stepped from 1 to 3.
  for (std::size_t o = count; o-- > 1;) size[static_cast<std::size_t>(occurrences[o].parent)] += size[o];

  // Children before parents: each occurrence's children have their variants already.
  struct Variant {
    int document;
    std::vector<Child> children;
  };
  std::vector<Variant> variants;
  std::unordered_map<std::uint64_t, std::vector<std::int32_t>> byHash;
  m_variantOf.assign(count, -1);
  std::vector<Child> children;
  for (std::size_t o = count; o-- > 0;) {
    children.clear();
    for (std::size_t c = o + 1; c < o + static_cast<std::size_t>(size[o]); c += static_cast<std::size_t>(size[c])) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, &occurrences[c].multiplicity, sizeof bits);
      children.push_back({m_variantOf[c], bits, uomOf.empty() ? 0 : uomOf[c]});
    }
    // The hash and the comparison both go by position, so sorting is what makes the order of the
    // children irrelevant.
    std::sort(children.begin(), children.end());
    const int document = documentOf[o];
    std::uint64_t hash = Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(document)));
    for (const Child& child : children)
      hash = Mix(Mix(Mix(hash + static_cast<std::uint32_t>(child.variant)) + child.multiplicity) +
                 static_cast<std::uint32_t>(child.uom));
    std::vector<std::int32_t>& candidates = byHash[hash];
    std::int32_t found = -1;
    // Equal child ids already mean equal subtrees, so comparing one level is enough.
    for (std::int32_t v : candidates) {
      const Variant& candidate = variants[static_cast<std::size_t>(v)];
      if (candidate.document == document && candidate.children == children) {
        found = v;
        break;
      }
    }
    if (found < 0) {
      found = static_cast<std::int32_t>(variants.size());
      variants.push_back({document, children});
      candidates.push_back(found);
    }
    m_variantOf[o] = found;
  }

  // First occurrences and numbers in the order of the file.
  m_first.assign(variants.size(), -1);
  m_number.assign(variants.size(), 0);
  std::unordered_map<int, int> perDocument;
  // Ids were given from the back, so numbering by first appearance needs this forward pass.
  for (std::size_t o = 0; o < count; ++o) {
    const std::int32_t v = m_variantOf[o];
    if (m_first[static_cast<std::size_t>(v)] >= 0) continue;
    m_first[static_cast<std::size_t>(v)] = static_cast<int>(o);
    m_number[static_cast<std::size_t>(v)] = ++perDocument[documentOf[o]];
  }
}

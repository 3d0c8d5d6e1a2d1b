#pragma once
#include <cstdint>
#include <vector>

#include "bom/TORVEBOMBomWalk.h"

// The variants of the instances of a walk: instances of one document that hold the same
// children (the same variants, counts and units of measure, all the way down; the order
// of the children does not count) are one variant. Exact: equal hashes are compared
// child by child. Linear in the occurrences apart from sorting each one's children.
class TORVEBOMBomVariants {
 public:
  // `documentOf` and `uomOf` give each occurrence's document (-1 for none) and unit of
  // measure (`uomOf` empty: one unit).
  TORVEBOMBomVariants(const TORVEBOMBomWalk& walk, const std::vector<int>& documentOf,
                      const std::vector<std::int32_t>& uomOf);

  std::int32_t Of(int occurrence) const noexcept { return m_variantOf[static_cast<std::size_t>(occurrence)]; }
  // The variant's first occurrence in the walk and its number among the variants of
  // its document in order of first appearance (1, 2, ...).
  int First(std::int32_t variant) const noexcept { return m_first[static_cast<std::size_t>(variant)]; }
  int Number(std::int32_t variant) const noexcept { return m_number[static_cast<std::size_t>(variant)]; }
  int NumberOf(int occurrence) const noexcept { return Number(Of(occurrence)); }

 private:
  struct Child {
    std::int32_t variant;
    std::uint64_t multiplicity;  // the bits of the double
    std::int32_t uom;
    bool operator<(const Child& other) const noexcept;
    bool operator==(const Child& other) const noexcept;
  };

  std::vector<std::int32_t> m_variantOf;
  std::vector<int> m_first;
  std::vector<int> m_number;
};

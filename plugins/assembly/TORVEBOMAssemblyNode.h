#pragma once
#include <array>
#include <cstdint>

#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"

// Twelve values: V1 to V9 of the 3x3 placement, then the translation T1 to T3.
using TORVEBOMTransform = std::array<double, 12>;

constexpr TORVEBOMTransform TORVEBOMIdentityTransform() noexcept {
  return {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
}

// The values of one instance of the assembly tree. The tree keeps the structure
// (parent, children, property sets); links to documents and references are indexes
// into the same tree, -1 for none.
struct TORVEBOMAssemblyNode : TORVMemoryManaged {
  TORVString name;
  TORVString identifier;
  TORVString configName;
  TORVString refLinkId;
  TORVEBOMTransform transform = TORVEBOMIdentityTransform();
  bool visible = true;
  bool suppressed = false;
  // rgba is meaningful only when hasColor: red, green, blue from 0 to 1, then
  // 1 - transparency/255 as read (0 when a colour came without a transparency).
  bool hasColor = false;
  std::array<double, 4> rgba{};
  std::int32_t layer = -1;
  std::int32_t document = -1;
  std::int32_t sourceDocument = -1;
  std::int32_t reference = -1;
};

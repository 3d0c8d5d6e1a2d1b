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

// Why an instance's component is missing: its document is marked missing in the
// file, or (a leaf) its document's file is not found. A reading that drops missing
// components leaves such an instance out; one that keeps them marks it so.
enum class TORVEBOMInstanceMissing : std::uint8_t { No, MarkedMissing, FileNotFound };

// How outputs word it: null for No.
inline const char* TORVEBOMInstanceMissingText(TORVEBOMInstanceMissing missing) noexcept {
  switch (missing) {
    case TORVEBOMInstanceMissing::MarkedMissing:
      return "marked missing";
    case TORVEBOMInstanceMissing::FileNotFound:
      return "file not found";
    case TORVEBOMInstanceMissing::No:
      break;
  }
  return nullptr;
}

// The values of one instance of the assembly tree. The tree keeps the structure
// (parent, children, property sets); links to documents and references are indexes
// into the same tree, -1 for none.
struct TORVEBOMAssemblyNode : TORVMemoryManaged {
  TORVString name;
  TORVString identifier;
  TORVString configName;
  TORVString refLinkId;
  // Identity as the file gives it (PID, PName, GUID); empty when absent. A GUID names
  // the instance across revisions.
  TORVString pid;
  TORVString pname;
  TORVString guid;
  TORVEBOMTransform transform = TORVEBOMIdentityTransform();
  // False when the file gave no Position: the transform is then the one the reading
  // makes (all zero below the root), no placement of the file's own.
  bool hasPosition = true;
  bool visible = true;
  bool suppressed = false;
  // rgba is meaningful only when hasColor: red, green, blue from 0 to 1, then
  // 1 - transparency/255 as read (0 when a colour came without a transparency).
  bool hasColor = false;
  std::array<double, 4> rgba{};
  TORVEBOMInstanceMissing missing = TORVEBOMInstanceMissing::No;
  std::int32_t layer = -1;
  std::int32_t document = -1;
  std::int32_t sourceDocument = -1;
  std::int32_t reference = -1;
};

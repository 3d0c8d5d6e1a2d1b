#pragma once
#include <cstdint>

#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"

// One shape representation; shapeDocument is the index of the document its shape
// resolved to, -1 for none.
struct TORVEBOMAssemblyRepresentation : TORVMemoryManaged {
  TORVString name;
  TORVString identifier;
  TORVString shapeId;
  TORVString shapeType;
  std::int32_t shapeDocument = -1;
};

// A reference that instances point to through their RefLink id. A representation is
// meaningful only when its has-flag is set. definitionNode and sourceDocument are
// indexes into the same tree, -1 for none.
struct TORVEBOMAssemblyReference : TORVMemoryManaged {
  TORVString name;
  TORVString identifier;
  TORVString pid;
  bool hasLight = false;
  TORVEBOMAssemblyRepresentation light;
  bool hasDetailed = false;
  TORVEBOMAssemblyRepresentation detailed;
  std::int32_t definitionNode = -1;
  std::int32_t sourceDocument = -1;
};

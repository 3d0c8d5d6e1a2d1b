#pragma once
#include "model/TORVEBOMChildObject.h"

// The one-bit mark that walks over a model (link resolution, teardown of the model
// root) put on the children they have reached, so that shared children are handled
// once and a child made its own descendant does not make a walk endless. A walk
// clears every mark it set before it returns. Internal to the product library.
class TORVEBOMChildMark {
 public:
  static bool IsSet(const TORVEBOMChildObject* child) noexcept { return child->m_walkMark; }
  static void Set(TORVEBOMChildObject* child, bool mark) noexcept { child->m_walkMark = mark; }
};

#pragma once
#include "model/TORVEBOMChildObject.h"

// The one-bit mark that walks over a model (link resolution, teardown of the model
// root) put on the children they have reached, so that shared children are handled
// once and a child made its own descendant does not make a walk endless. A walk
// clears every mark it set before it returns. Also plain reads of a child's links
// for those walks, which visit every child and need no counted copy of them.
// Internal to the product library.
class TORVEBOMChildMark {
 public:
  static bool IsSet(const TORVEBOMChildObject* child) noexcept { return child->m_walkMark; }
  static void Set(TORVEBOMChildObject* child, bool mark) noexcept { child->m_walkMark = mark; }

  static int ChildCount(const TORVEBOMChildObject* child) noexcept { return child->m_children.GetCount(); }
  // Unchecked: `index` is within 0 ... ChildCount - 1.
  static TORVEBOMChildObject* ChildAt(const TORVEBOMChildObject* child, int index) noexcept {
    return child->m_children[index];
  }
  static TORVEBOMDocumentObject* Document(const TORVEBOMChildObject* child) noexcept { return child->m_document; }
  static TORVEBOMDocumentObject* SourceDocument(const TORVEBOMChildObject* child) noexcept {
    return child->m_sourceDocument;
  }
};

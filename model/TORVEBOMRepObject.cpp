/*
 * Plain storage for one shape representation: setters copy text and a document handle into the
 * fields, and getters copy them out through the argument. Teardown hands the shape document to a
 * release queue, so a deep model is not freed by destructors nested in one another.
 */
#include "model/TORVEBOMRepObject.h"

#include "model/TORVEBOMDocumentObject.h"
#include "model/internal/TORVEBOMReleaseQueue.h"

TORVEBOMRepObject::TORVEBOMRepObject() : TORVObject("TORVEBOMRepObject") {}

TORVEBOMRepObject::~TORVEBOMRepObject() {
  TORVEBOMReleaseQueue queue;
  // Defer empties the handle, so the member destructor that runs after this body has nothing left
  // to release.
  queue.Defer(m_shapeDocument);
}

void TORVEBOMRepObject::GetName(TORVString& out) { out = m_name; }
void TORVEBOMRepObject::SetName(TORVString& value) { m_name = value; }
void TORVEBOMRepObject::GetIdentifier(TORVString& out) { out = m_identifier; }
void TORVEBOMRepObject::SetIdentifier(TORVString& value) { m_identifier = value; }
void TORVEBOMRepObject::GetShapeId(TORVString& out) { out = m_shapeId; }
void TORVEBOMRepObject::SetShapeId(TORVString& value) { m_shapeId = value; }
void TORVEBOMRepObject::GetShapeType(TORVString& out) { out = m_shapeType; }
void TORVEBOMRepObject::SetShapeType(TORVString& value) { m_shapeType = value; }
void TORVEBOMRepObject::GetShapeDocument(TORVEBOMDocumentObjectHandle& out) { out = m_shapeDocument; }

void TORVEBOMRepObject::SetShapeDocument(const TORVEBOMDocumentObjectHandle& document) {
  m_shapeDocument = document;
}

void TORVEBOMRepObject::Print() {}

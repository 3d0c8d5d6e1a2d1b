#pragma once
#include "TORVEBOMExport.h"
#include "model/TORVEBOMHandles.h"
#include "platform/base/TORVReferenceCount.h"
#include "platform/base/TORVString.h"

// One shape representation of a reference ("LIGHT" or "DETAILED" by its name), with
// the keys that name the document holding its geometry. Owned by the reference that
// keeps it; holds its shape document through a handle.
class TORVEBOM_EXPORT TORVEBOMRepObject : public TORVObject {
 public:
  TORVEBOMRepObject();
  ~TORVEBOMRepObject() override;

  // The object name stays reachable beside the name field.
  using TORVObject::GetName;
  void GetName(TORVString& out);
  void SetName(TORVString& value);
  void GetIdentifier(TORVString& out);
  void SetIdentifier(TORVString& value);
  void GetShapeId(TORVString& out);
  void SetShapeId(TORVString& value);
  void GetShapeType(TORVString& out);
  void SetShapeType(TORVString& value);
  void GetShapeDocument(TORVEBOMDocumentObjectHandle& out);
  void SetShapeDocument(const TORVEBOMDocumentObjectHandle& document);
  void Print();

 private:
  TORVEBOMRepObject(TORVEBOMRepObject&);
  TORVEBOMRepObject& operator=(const TORVEBOMRepObject&);

  TORVString m_name;
  TORVString m_identifier;
  TORVString m_shapeId;
  TORVString m_shapeType;
  TORVEBOMDocumentObjectHandle m_shapeDocument;
};

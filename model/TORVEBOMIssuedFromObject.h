#pragma once
#include "TORVEBOMExport.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVReferenceCount.h"

class TORVEBOMAttributeObject;
class TORVEBOMDocLinkObject;

// Where a document was issued from: attributes in the order added and an optional
// doc link. Owned by its document (which it makes a reference document); it owns
// its attributes and its doc link and deletes each once when destroyed.
class TORVEBOM_EXPORT TORVEBOMIssuedFromObject : public TORVObject {
 public:
  TORVEBOMIssuedFromObject();
  ~TORVEBOMIssuedFromObject() override;

  // Appends the pointer (null too); the record owns the attribute from then on.
  void AddAttribute(TORVEBOMAttributeObject* attribute);
  int GetAttributeCnt() const;
  // `out` becomes null for an index outside 0 ... count-1.
  void GetAttribute(int index, TORVEBOMAttributeObject*& out) const;
  void GetDocLink(TORVEBOMDocLinkObject*& out) const;
  // The record owns the doc link from then on; one it held before is not deleted
  // now (a caller may still use it) but stays owned until the record goes.
  void SetDocLink(TORVEBOMDocLinkObject* docLink);
  // Writes "IssuedFrom\n" and "End IssuedFrom\n" to the standard output.
  void Print();

 private:
  TORVEBOMIssuedFromObject(TORVEBOMIssuedFromObject&);
  TORVEBOMIssuedFromObject& operator=(const TORVEBOMIssuedFromObject&);
  void ClearAttributes();

  TORVDynamicArray<TORVEBOMAttributeObject*> m_attributes;
  TORVEBOMDocLinkObject* m_docLink;
  // Doc links replaced by SetDocLink, still owned.
  TORVDynamicArray<TORVEBOMDocLinkObject*> m_replacedDocLinks;
};

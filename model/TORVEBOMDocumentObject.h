#pragma once
#include "TORVEBOMExport.h"
#include "model/TORVEBOMHandles.h"
#include "model/TORVEBOMPropertySetLists.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVReferenceCount.h"
#include "platform/base/TORVString.h"

class TORVEBOMIssuedFromObject;
class TORVEBOMUserDefinedAttributesObject;

// One document of an E-BOM file (a part or assembly stored in a file of its own).
// Counted: shared through TORVEBOMDocumentObjectHandle. It owns its issued-from
// record and its property sets, and holds its root assembly through a handle.
class TORVEBOM_EXPORT TORVEBOMDocumentObject : public TORVObject {
 public:
  TORVEBOMDocumentObject();
  ~TORVEBOMDocumentObject() override;

  // The object name stays reachable beside the name field.
  using TORVObject::GetName;
  void GetName(TORVString& out);
  void SetName(TORVString& value);
  void GetType(TORVString& out);
  void SetType(TORVString& value);
  void GetFilePath(TORVString& out);
  void SetFilePath(TORVString& value);
  void GetIdentifier(TORVString& out);
  void SetIdentifier(TORVString& value);
  void GetSourceUuid(TORVString& out);
  void SetSourceUuid(TORVString& value);

  // The flag becomes true when `value` is "True" in any letter case, else false.
  void SetFilePathMissing(TORVString& value);
  bool GetIsFilePathMissing();

  void GetRootAssembly(TORVEBOMChildObjectHandle& out);
  void SetRootAssembly(const TORVEBOMChildObjectHandle& child);

  void GetIssuedFrom(TORVEBOMIssuedFromObject*& out);
  // The document owns the record from then on. A record it held before is not
  // deleted now (a caller may still use it) but stays owned until the document goes.
  void SetIssuedFrom(TORVEBOMIssuedFromObject* issuedFrom);

  // Roles: root has a root assembly, reference has an issued-from record,
  // definition has neither.
  bool IsRoot();
  bool IsReference();
  bool IsDefinition();
  void Print();

  // Appends the pointer (null too); the document owns the set from then on.
  void AddPropertySet(TORVEBOMUserDefinedAttributesObject*& set);
  void AddBIMPropertySet(TORVEBOMUserDefinedAttributesObject*& set);
  int GetNumberOfPropertySets();
  int GetNumberOfBIMPropertySets() const;
  // Null for an index outside the list.
  TORVEBOMUserDefinedAttributesObject* GetPropertySetAt(int index);
  TORVEBOMUserDefinedAttributesObject* GetBIMPropertySetAt(int index) const;
  TORVEBOMUserDefinedAttributesObject* GetCurrentSet();
  // Non-owning: adds the set to no list, deletes nothing.
  void SetCurrentSet(TORVEBOMUserDefinedAttributesObject*& set);
  // The value of the first "MainType" property of the first BIM set named
  // "EntityType" that has one, in upper case; empty when there is none.
  TORVString GetBIMElementType() const;

 private:
  TORVEBOMDocumentObject(TORVEBOMDocumentObject&);
  TORVEBOMDocumentObject& operator=(const TORVEBOMDocumentObject&);

  TORVString m_name;
  TORVString m_type;
  TORVString m_filePath;
  TORVString m_identifier;
  TORVString m_sourceUuid;
  bool m_filePathMissing;
  TORVEBOMChildObjectHandle m_rootAssembly;
  TORVEBOMIssuedFromObject* m_issuedFrom;
  // Records replaced by SetIssuedFrom, still owned.
  TORVDynamicArray<TORVEBOMIssuedFromObject*> m_replacedIssuedFrom;
  TORVEBOMPropertySetLists m_propertySets;
};

#pragma once
#include "TORVEBOMExport.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVProperty.h"
#include "platform/base/TORVReferenceCount.h"
#include "platform/base/TORVString.h"

// One named property set of a document or child (ordinary or BIM): typed name/value
// properties in the order added. The set owns its properties and deletes them (each
// once) when it is destroyed; the document or child that lists the set owns the set.
class TORVEBOM_EXPORT TORVEBOMUserDefinedAttributesObject : public TORVObject {
 public:
  explicit TORVEBOMUserDefinedAttributesObject(TORVString& name);
  ~TORVEBOMUserDefinedAttributesObject() override;

  // Not const: the base's GetName() const (the object name) takes that signature.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  TORVString GetName();
#pragma GCC diagnostic pop
  // Appends the pointer (null too); the set owns the property from then on.
  void AddToPropertyArray(TORVProperty*& property);
  int GetNumberOfProperties();
  // Null for an index outside 0 ... count-1.
  TORVProperty* GetPropertyAt(int index);

 private:
  TORVEBOMUserDefinedAttributesObject(TORVEBOMUserDefinedAttributesObject&);
  TORVEBOMUserDefinedAttributesObject& operator=(const TORVEBOMUserDefinedAttributesObject&);

  TORVString m_name;
  TORVDynamicArray<TORVProperty*> m_properties;
};

#pragma once
#include "TORVEBOMExport.h"
#include "platform/base/TORVReferenceCount.h"
#include "platform/base/TORVString.h"

// The doc link of an issued-from record: an id and a type. Owned by the record.
class TORVEBOM_EXPORT TORVEBOMDocLinkObject : public TORVObject {
 public:
  TORVEBOMDocLinkObject();
  ~TORVEBOMDocLinkObject() override;

  void GetId(TORVString& out);
  void SetId(TORVString& value);
  void GetType(TORVString& out);
  void SetType(TORVString& value);
  void Print();

 private:
  TORVEBOMDocLinkObject(TORVEBOMDocLinkObject&);
  TORVEBOMDocLinkObject& operator=(const TORVEBOMDocLinkObject&);

  TORVString m_id;
  TORVString m_type;
};

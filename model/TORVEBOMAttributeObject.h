#pragma once
#include <cstdint>

#include "TORVEBOMExport.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"

// Which of an attribute's three values is meant. The model stores whatever value
// it is given (any 32-bit value) and never interprets it.
enum TORVEBOMAttributeType : std::int32_t {
  TORVEBOMAttributeTypeNone = 0,
  TORVEBOMAttributeTypeString = 1,
  TORVEBOMAttributeTypeDouble = 2,
  TORVEBOMAttributeTypeInteger = 3,
};

// A named value of an issued-from record: a type and three independent values (text,
// double, integer); no setter changes another value or the type. Not counted: owned
// by the issued-from record it is added to.
class TORVEBOM_EXPORT TORVEBOMAttributeObject : public TORVMemoryManaged {
 public:
  TORVEBOMAttributeObject();
  virtual ~TORVEBOMAttributeObject();
  // Copies all five fields.
  TORVEBOMAttributeObject& operator=(const TORVEBOMAttributeObject& other);

  void GetName(TORVString& out);
  void SetName(TORVString& value);
  void GetType(TORVEBOMAttributeType& out);
  void SetType(TORVEBOMAttributeType type);
  void GetValue(int& out);
  void SetValue(int value);
  void GetValue(double& out);
  void SetValue(double value);
  void GetValue(TORVString& out);
  void SetValue(TORVString value);
  void Print();

 private:
  TORVEBOMAttributeObject(TORVEBOMAttributeObject&);

  TORVEBOMAttributeType m_type;
  TORVString m_name;
  TORVString m_stringValue;
  double m_doubleValue;
  std::int32_t m_intValue;
};

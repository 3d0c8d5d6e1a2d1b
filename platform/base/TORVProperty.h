#pragma once
#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"

// A named value with a value-type code. The codes of the E-BOM vocabulary are 1 text,
// 2 integer, 3 real, 4 yes/no, 5 date; any other code is stored as given. The value
// is kept as its text, uninterpreted.
class TORVBASE_EXPORT TORVProperty : public TORVMemoryManaged {
 public:
  TORVProperty(const TORVString& name, int valueType, const TORVString& value);
  virtual ~TORVProperty();
  // Always succeeds.
  TORVResult GetData(TORVString& name, TORVString& value, int& valueType) const;
  const TORVString& GetName() const noexcept { return m_name; }
  const TORVString& GetValue() const noexcept { return m_value; }
  int GetValueType() const noexcept { return m_valueType; }

 private:
  TORVString m_name;
  TORVString m_value;
  int m_valueType;
};

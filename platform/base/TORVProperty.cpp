/*
 * Stores a name, a value text and a type number it does not interpret; GetData copies out all
 * three.
 */
#include "platform/base/TORVProperty.h"

TORVProperty::TORVProperty(const TORVString& name, int valueType, const TORVString& value)
    : m_name(name), m_value(value), m_valueType(valueType) {}

TORVProperty::~TORVProperty() = default;

TORVResult TORVProperty::GetData(TORVString& name, TORVString& value, int& valueType) const {
  name = m_name;
  value = m_value;
  valueType = m_valueType;
  return TORV_S_OK;
}

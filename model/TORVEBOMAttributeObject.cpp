/*
 * Stores a name, a type tag and three separate values, with plain copies in and out. The static
 * type of the argument picks the value that GetValue or SetValue touches; the tag is not
 * consulted, so callers set it themselves. After SetType(TORVEBOMAttributeTypeInteger) and
 * SetValue(2.5) on a new attribute, the double is 2.5 and the integer still 0.
 */
#include "model/TORVEBOMAttributeObject.h"

TORVEBOMAttributeObject::TORVEBOMAttributeObject()
    : m_type(TORVEBOMAttributeTypeNone), m_doubleValue(0.0), m_intValue(0) {}

TORVEBOMAttributeObject::~TORVEBOMAttributeObject() = default;

TORVEBOMAttributeObject& TORVEBOMAttributeObject::operator=(const TORVEBOMAttributeObject& other) {
  m_type = other.m_type;
  m_name = other.m_name;
  m_stringValue = other.m_stringValue;
  m_doubleValue = other.m_doubleValue;
  m_intValue = other.m_intValue;
  return *this;
}

void TORVEBOMAttributeObject::GetName(TORVString& out) { out = m_name; }
void TORVEBOMAttributeObject::SetName(TORVString& value) { m_name = value; }
void TORVEBOMAttributeObject::GetType(TORVEBOMAttributeType& out) { out = m_type; }
void TORVEBOMAttributeObject::SetType(TORVEBOMAttributeType type) { m_type = type; }
void TORVEBOMAttributeObject::GetValue(int& out) { out = m_intValue; }
void TORVEBOMAttributeObject::SetValue(int value) { m_intValue = value; }
void TORVEBOMAttributeObject::GetValue(double& out) { out = m_doubleValue; }
void TORVEBOMAttributeObject::SetValue(double value) { m_doubleValue = value; }
void TORVEBOMAttributeObject::GetValue(TORVString& out) { out = m_stringValue; }
// The parameter is already the setter's own copy, so its content is moved on instead of copied
// again.
void TORVEBOMAttributeObject::SetValue(TORVString value) { m_stringValue = static_cast<TORVString&&>(value); }
void TORVEBOMAttributeObject::Print() {}

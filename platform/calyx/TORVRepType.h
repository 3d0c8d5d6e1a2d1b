#pragma once
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"
#include "platform/calyx/TORVCalyxExport.h"

// A representation type, named by text ("Assembly", "Header"). Two types are the
// same when their names are equal, letter case included.
class TORVCALYX_EXPORT TORVRepType {
 public:
  TORVRepType() = default;
  explicit TORVRepType(const TORVString& name) : m_name(name) {}

  const TORVString& GetName() const noexcept { return m_name; }
  bool operator==(const TORVRepType& other) const noexcept { return m_name.equals(other.m_name); }
  bool operator!=(const TORVRepType& other) const noexcept { return !m_name.equals(other.m_name); }

 private:
  TORVString m_name;
};

// A set of representation types, kept in the order they were first added.
class TORVCALYX_EXPORT TORVRepTypes {
 public:
  TORVRepTypes() = default;
  // The set holding exactly `type`.
  TORVRepTypes& operator=(const TORVRepType& type);

  // Adds `type` unless the set holds it already (still success then);
  // TORV_E_NOTDONE, the set unchanged, when memory is exhausted.
  TORVResult Add(const TORVRepType& type);
  bool Contains(const TORVRepType& type) const noexcept;
  int GetCount() const noexcept { return m_types.GetCount(); }
  bool IsEmpty() const noexcept { return m_types.IsEmpty(); }
  void Clear() { m_types.Clear(); }

  const TORVRepType* begin() const noexcept { return m_types.begin(); }
  const TORVRepType* end() const noexcept { return m_types.end(); }
  // Null for an index outside 0 ... count-1.
  const TORVRepType* At(int index) const noexcept { return m_types.At(index); }

 private:
  TORVDynamicArray<TORVRepType> m_types;
};

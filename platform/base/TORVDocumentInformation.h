#pragma once
#include <utility>
#include <vector>

#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"

// The header record of a document: text values under fixed keys.
class TORVBASE_EXPORT TORVDocumentInformation : public TORVMemoryManaged {
 public:
  static const char* const FILE_NAME;
  static const char* const DOCUMENT_TYPE;
  static const char* const UNITS;

  // Sets or replaces the value of `key`; TORV_E_INVALIDARG for a null or empty key.
  TORVResult SetValue(const char* key, const TORVString& value);
  // TORV_E_NOTDONE (value untouched) when the key has no value.
  TORVResult GetValue(const char* key, TORVString& value) const;
  int GetCount() const noexcept { return static_cast<int>(m_entries.size()); }

 private:
  std::vector<std::pair<TORVString, TORVString>, TORVAllocator<std::pair<TORVString, TORVString>>> m_entries;
};

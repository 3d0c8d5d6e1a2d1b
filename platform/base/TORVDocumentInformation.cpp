/*
 * A small store of text values in a vector, searched from the front by key. Entries stay in the
 * order their keys were first set, and replacing a value keeps its place.
 */
#include "platform/base/TORVDocumentInformation.h"

const char* const TORVDocumentInformation::FILE_NAME = "FileName";
const char* const TORVDocumentInformation::DOCUMENT_TYPE = "DocumentType";
const char* const TORVDocumentInformation::UNITS = "Units";

TORVResult TORVDocumentInformation::SetValue(const char* key, const TORVString& value) {
  if (key == nullptr || *key == '\0') return TORV_E_INVALIDARG;
  TORVString name(key);
  for (auto& entry : m_entries) {
    if (entry.first.equals(name)) {
      entry.second = value;
      return TORV_S_OK;
    }
  }
  // Reached only when no entry matched, which keeps keys unique and lets GetValue stop at the
  // first match.
  m_entries.emplace_back(name, value);
  return TORV_S_OK;
}

TORVResult TORVDocumentInformation::GetValue(const char* key, TORVString& value) const {
  // An empty key passes this test but finds nothing, since SetValue refuses to store one.
  if (key == nullptr) return TORV_E_INVALIDARG;
  TORVString name(key);
  for (const auto& entry : m_entries) {
    if (entry.first.equals(name)) {
      value = entry.second;
      return TORV_S_OK;
    }
  }
  return TORV_E_NOTDONE;
}

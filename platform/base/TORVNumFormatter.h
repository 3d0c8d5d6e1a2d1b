#pragma once
#include <cstdint>

#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"

// Number to text with the conventions of a locale. Only "C" is built in, and any
// other name is served with "C": no group separators, a leading '-'.
class TORVBASE_EXPORT TORVNumFormatter {
 public:
  explicit TORVNumFormatter(const char* locale);
  TORVString FormatInt(std::int64_t value) const;
};

// Text to number with the conventions of a locale (again "C" for every name).
class TORVBASE_EXPORT TORVStrToNumFormatter {
 public:
  explicit TORVStrToNumFormatter(const char* locale);
  // Accepts optional blanks, an optional sign, decimal digits and optional blanks,
  // nothing else. A text that is not such a number, or whose value does not fit in
  // 32 bits, fails (TORV_E_INVALIDARG) and leaves `value` untouched.
  TORVResult FormatStrToInt32_t(const TORVString& text, std::int32_t& value) const;
};

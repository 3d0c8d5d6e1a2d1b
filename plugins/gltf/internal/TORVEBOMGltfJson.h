#pragma once
#include <string>
#include <string_view>

#include "platform/base/TORVString.h"

// JSON text for the glTF writer: strings that stay valid whatever a file's names
// hold, and numbers that read back to the same double.
class TORVEBOMGltfJson {
 public:
  // Appends `text` as a quoted JSON string in UTF-8: quote, backslash and every
  // control character escaped, U+2028 and U+2029 too (JavaScript readers of JSON
  // embedded in script take them as line ends). An unpaired surrogate becomes U+FFFD
  // and counts one in `replaced`.
  static void AppendString(std::string& out, const TORVString& text, long& replaced);
  // The same for UTF-8 text of our own (keys, unit names): quote, backslash and
  // control characters escaped, other bytes copied.
  static void AppendAscii(std::string& out, std::string_view text);
  // The shortest decimal form that reads back to `value`; "0" for a value that is not
  // finite (the writer refuses those before it writes).
  static void AppendNumber(std::string& out, double value);
  static void AppendInteger(std::string& out, long long value);
  // Whether `text` is a number in JSON's own grammar, so that it can be copied as it is.
  static bool IsJsonNumber(std::string_view text) noexcept;
};

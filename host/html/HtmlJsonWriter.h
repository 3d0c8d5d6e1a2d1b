#pragma once
#include <ostream>
#include <string_view>
#include <vector>

#include "host/output/JsonStream.h"

namespace ebomhost {

// Compact JSON for data that sits inside an HTML <script> block, written through the
// host's JSON writer with its script escapes (JsonStream::Text::kScript: '<', '>', '&'
// and the line separators as \u escapes, so no text from a file can close the block,
// open a comment or end a line of script). Commas are placed by the writer; the caller
// keeps keys and values in order. Nesting is tracked on a vector, not the call stack.
// Flushed by Flush and the destructor.
class HtmlJsonWriter {
 public:
  explicit HtmlJsonWriter(std::ostream& out) : m_json(out, JsonStream::Text::kScript) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // A key of the object being written; the next call writes its value.
  void Key(std::string_view key);
  void String(std::string_view text);
  // At most ten significant digits; null for a value that is not finite.
  void Number(double value);
  void Integer(long long value);
  void Bool(bool value);
  void Null();
  // A value that an HtmlJsonWriter wrote elsewhere, copied as it stands.
  void Written(std::string_view json);

  void Flush() { m_json.Flush(); }

  // The text as a JSON string literal with the escapes above.
  static void WriteString(std::ostream& out, std::string_view text);

 private:
  void BeforeValue();

  JsonStream m_json;
  std::vector<bool> m_first;  // per open object or array: nothing written in it yet
  bool m_afterKey = false;
};

}  // namespace ebomhost

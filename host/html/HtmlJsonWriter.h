#pragma once
#include <ostream>
#include <string_view>
#include <vector>

namespace ebomhost {

// Compact JSON written straight to a stream, for data that sits inside an HTML
// <script> block: besides JSON's own escapes, '<', '>', '&' and the line separators
// U+2028 and U+2029 are written as \u escapes, so no text from a file can close the
// block, open a comment or end a line of script. Commas are placed by the writer;
// the caller keeps keys and values in order. Nesting is tracked on a vector, not
// the call stack.
class HtmlJsonWriter {
 public:
  explicit HtmlJsonWriter(std::ostream& out) : m_out(out) {}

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

  // The text as a JSON string literal with the escapes above.
  static void WriteString(std::ostream& out, std::string_view text);

 private:
  void BeforeValue();

  std::ostream& m_out;
  std::vector<bool> m_first;  // per open object or array: nothing written in it yet
  bool m_afterKey = false;
};

}  // namespace ebomhost

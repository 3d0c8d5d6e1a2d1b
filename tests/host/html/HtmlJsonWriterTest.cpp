// The page's JSON sits inside a <script> block: no text may close it, open a comment
// or break a line of script, and the structure must stay valid JSON.
#include "host/html/HtmlJsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using ebomhost::HtmlJsonWriter;

std::string Literal(const std::string& text) {
  std::ostringstream out;
  HtmlJsonWriter::WriteString(out, text);
  return out.str();
}

TEST(HtmlJsonWriter, EscapesWhatCouldEndTheScriptBlock) {
  struct Case {
    std::string text;
    std::string literal;
  };
  const Case cases[] = {
      {"</script>", R"("\u003c/script\u003e")"},
      {"<!--x-->", R"("\u003c!--x--\u003e")"},
      {"a & b", R"("a \u0026 b")"},
      {"line\xE2\x80\xA8sep\xE2\x80\xA9par", R"("line\u2028sep\u2029par")"},
      {"quote \" and \\", R"("quote \" and \\")"},
      {std::string("nul\0bell\x07", 9), R"("nul\u0000bell\u0007")"},
      {"tab\tnew\nline\r", R"("tab\u0009new\nline\u000d")"},
      {"M\xC3\xBCller \xE2\x82\xAC", "\"M\xC3\xBCller \xE2\x82\xAC\""},  // other text stays as it is
      {"cut \xE2\x80", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},  // a cut sequence is no separator, each byte U+FFFD
      {"", R"("")"},
  };
  for (const Case& c : cases) EXPECT_EQ(Literal(c.text), c.literal) << c.literal;
}

TEST(HtmlJsonWriter, PlacesCommasAndWritesNumbers) {
  std::ostringstream out;
  HtmlJsonWriter json(out);
  json.BeginObject();
  json.Key("a");
  json.BeginArray();
  json.Integer(-3);
  json.Number(0.1);
  json.Number(-0.0);
  json.Number(std::nan(""));
  json.Number(INFINITY);
  json.BeginArray();
  json.EndArray();
  json.Bool(true);
  json.Null();
  json.EndArray();
  json.Key("b");
  json.BeginObject();
  json.EndObject();
  json.Key("c");
  json.String("x");
  json.Key("d");
  json.Written(R"([1,{"e":2}])");
  json.EndObject();
  json.Flush();  // the writer gathers its text in blocks
  EXPECT_EQ(out.str(), R"({"a":[-3,0.1,0,null,null,[],true,null],"b":{},"c":"x","d":[1,{"e":2}]})");
}

}  // namespace

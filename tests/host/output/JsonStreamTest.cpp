/*
 * Checks the JSON text that JsonStream writes to an output stream: string escaping, number
 * formatting and long output. The calls chain, Key brings its own colon, and the caller supplies
 * commas and brackets through Raw. Expected texts are spelled out or built independently with
 * std::to_chars, and nlohmann::json parses the output where the value matters more than the
 * spelling.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "host/output/JsonStream.h"
#include "platform/base/TORVString.h"

namespace {

using ebomhost::JsonStream;

std::string Written(const TORVString& text) {
  std::ostringstream out;
  // The temporary is destroyed at the semicolon, so whatever it may hold back until then has
  // reached the stream before str() reads it.
  JsonStream(out).String(text);
  return out.str();
}

TEST(JsonStream, EscapesWhatJsonRequiresAndKeepsTheRest) {
  struct Case {
    TORVString text;
    std::string json;
  };
  // JSON demands escapes below 0x20 only, so 0x7F is expected to pass through as it is.
  const char16_t controls[] = {u'a', 0x01, u'\t', u'\n', 0x1F, 0x7F, 0};
  const char16_t pair[] = {0xD83D, 0xDE00, 0};  // U+1F600
  const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
  const Case cases[] = {
      {TORVString(u"plain"), "\"plain\""},
      {TORVString(u"say \"hi\" \\ there"), R"("say \"hi\" \\ there")"},
      {TORVString(controls), "\"a\\u0001\\t\\n\\u001f\x7f\""},
      {TORVString(u"Schraube \u00D8 8 \u2013 \u6F22"), "\"Schraube \xC3\x98 8 \xE2\x80\x93 \xE6\xBC\xA2\""},
      {TORVString(pair), "\"\xF0\x9F\x98\x80\""},
      {TORVString(lone), "\"x\xEF\xBF\xBDy\xEF\xBF\xBD\""},
      {TORVString(), "\"\""},
      // Valid as they stand, but a reader splitting JSON Lines on them cuts a record.
      {TORVString(u"a\u2028b\u2029c\u0085d"), "\"a\\u2028b\\u2029c\\u0085d\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.text), c.json);
}

// Long texts are escaped a slice at a time: a pair of surrogates across a slice's end
// and escapes far beyond the first slice come out as in a short text.
TEST(JsonStream, LongTextsAreEscapedAcrossTheirSlices) {
  // The emoji takes two units, at 4095 and 4096, so it straddles a boundary at 4096.
  std::u16string text = std::u16string(4095, u'a') + u"\U0001F600" + std::u16string(9000, u'\x01') + u"\"";
  // The text is 4095 + 2 + 9000 + 1 = 13098 units long by now; 3285 letters b then put the lone
  // surrogate at 16383, the last unit before a multiple of 8192 and the end of the text.
  text += std::u16string(8192 - text.size() % 8192 - 1, u'b') + u'\xD800';
  std::string expected = "\"" + std::string(4095, 'a') + "\xF0\x9F\x98\x80";
  for (int i = 0; i < 9000; ++i) expected += "\\u0001";
  expected += "\\\"" + std::string(8192 - (4095 + 2 + 9000 + 1) % 8192 - 1, 'b') + "\xEF\xBF\xBD\"";
  EXPECT_EQ(Written(TORVString(text.data(), text.size())), expected);
}

TEST(JsonStream, WritesNumbersThatReadBackExactly) {
  const double values[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1.0 / 3.0, 1e-300, 1e21, 123456789012345678.0,
                           -0.8032584354551769, std::numeric_limits<double>::max()};
  for (double value : values) {
    std::ostringstream out;
    JsonStream(out).Number(value);
    nlohmann::json read = nlohmann::json::parse(out.str());
    // A whole number has to keep its ".0", or a reader would take it for an integer.
    ASSERT_TRUE(read.is_number_float()) << out.str();
    EXPECT_EQ(read.get<double>(), value) << out.str();
  }
  std::ostringstream out;
  // JSON has no NaN or infinity, so both become null. Index treats -1 as "none" and writes null,
  // whereas Integer writes negative numbers as they are.
  JsonStream(out).Raw("[").Number(NAN).Raw(",").Number(-INFINITY).Raw(",").Integer(-42).Raw(",").Index(-1).Raw("]");
  EXPECT_EQ(out.str(), "[null,null,-42,null]");
}

// Whole and half numbers take a shorter road; every number is the shortest text that
// reads back, with ".0" on a whole one.
TEST(JsonStream, NumbersAreTheShortestTextThatReadsBack) {
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 9999.0, -9999.5, 10000.0, 1000.0, 100000.0, 1e6,
                                910.5, -595.5, 0.25, 719.9139482};
  // Covers -10000 to 10000 in steps of a half.
  for (int i = -20000; i <= 20000; ++i) values.push_back(i / 2.0);
  for (int i = 0; i < 1000; ++i) values.push_back(i * 12.75 - 6000.0);
  for (double value : values) {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    std::string expected(text, written.ptr);
    // 10000 gives "10000" and gets ".0" added; 100000 gives the shorter "1e+05", which already
    // reads as a floating-point number and stays as it is.
    if (expected.find_first_of(".e") == std::string::npos) expected += ".0";
    std::ostringstream out;
    JsonStream(out).Number(value);
    ASSERT_EQ(out.str(), expected) << value;
  }
}

TEST(JsonStream, ALongDocumentSurvivesTheBlockBoundaries) {
  std::ostringstream out;
  {
    // The inner block ends the stream's life before the text is parsed. The records add up to more
    // than a megabyte.
    JsonStream json(out);
    json.Raw("[");
    for (int i = 0; i < 50000; ++i) {
      if (i > 0) json.Raw(",");
      json.Raw("{").Key("n").Integer(i).Raw(",").Key("s").String(TORVString(u"\u00E9l\u00E9ment \"x\"")).Raw("}");
    }
    json.Raw("]");
  }
  nlohmann::json read = nlohmann::json::parse(out.str());
  ASSERT_EQ(read.size(), 50000u);
  EXPECT_EQ(read[49999]["n"], 49999);
  EXPECT_EQ(read[12345]["s"], "\xC3\xA9l\xC3\xA9ment \"x\"");
}

}  // namespace

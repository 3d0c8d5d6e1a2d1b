#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/TORVString.h"

namespace {

std::u16string Units(const TORVString& text) { return std::u16string(text.data(), text.length()); }

struct DecodeCase {
  const char* label;
  std::string bytes;
  std::u16string units;
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, GivesTheExpectedUnits) {
  const DecodeCase& c = GetParam();
  TORVString text(c.bytes.data(), c.bytes.size(), nullptr);
  EXPECT_EQ(Units(text), c.units) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Decode,
    ::testing::Values(
        DecodeCase{"ascii", "Plate.1", u"Plate.1"},
        DecodeCase{"two bytes", "\xC3\x98", u"\u00D8"},
        DecodeCase{"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        DecodeCase{"four bytes as a pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        DecodeCase{"highest scalar", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        DecodeCase{"overlong two", "\xC0\xAF", u"\uFFFD\uFFFD"},
        DecodeCase{"overlong three", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"byte above F4", "a\xF5z", u"a\uFFFDz"},
        DecodeCase{"truncated at end", "a\xE2\x82", u"a\uFFFD"},
        DecodeCase{"truncated before ascii", "\xF0\x9F" "b", u"\uFFFDb"},
        DecodeCase{"stray continuation", "\x80", u"\uFFFD"},
        DecodeCase{"zero byte kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) {
      std::string name = info.param.label;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(StringEncode, RoundTripsEveryForm) {
  TORVString text(u"a\u00D8\u20AC\xD83D\xDE00");
  ASSERT_EQ(text.getConvertToUTF8Size(), 1u + 2u + 3u + 4u + 1u);
  std::vector<char> buffer(text.getConvertToUTF8Size());
  EXPECT_TRUE(text.convertToUTF8(buffer.data(), buffer.size()));
  EXPECT_EQ(std::string(buffer.data()), "a\xC3\x98\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_TRUE(TORVString(buffer.data()).equals(text));
}

TEST(StringEncode, LoneSurrogateIsReportedAndReplaced) {
  for (const std::u16string& units : {std::u16string(u"a\xD800"), std::u16string(u"\xDC00z")}) {
    TORVString text(units.data(), units.size());
    std::vector<char> buffer(text.getConvertToUTF8Size());
    EXPECT_FALSE(text.convertToUTF8(buffer.data(), buffer.size()));
    EXPECT_NE(std::string(buffer.data()).find("\xEF\xBF\xBD"), std::string::npos);
  }
}

TEST(StringEncode, TooSmallBufferWritesNothing) {
  TORVString text(u"abc");
  char buffer[3] = {'x', 'x', 'x'};
  EXPECT_FALSE(text.convertToUTF8(buffer, sizeof(buffer)));
  EXPECT_EQ(buffer[0], 'x');
}

TEST(StringCompare, CaseRulesAndHash) {
  EXPECT_TRUE(TORVString(u"True").equalsIgnoreCase(TORVString(u"tRUE")));
  EXPECT_FALSE(TORVString(u"True").equals(TORVString(u"true")));
  EXPECT_EQ(TORVString(u"abc").compareTo(TORVString(u"abc")), 0);
  EXPECT_LT(TORVString(u"ab").compareTo(TORVString(u"abc")), 0);
  EXPECT_GT(TORVString(u"b").compareTo(TORVString(u"abc")), 0);
  EXPECT_EQ(TORVString(u"\u00F8l").compareToIgnoreCase(TORVString(u"\u00D8L")), 0);
  EXPECT_EQ(TORVString().hashCode(), 0u);
  EXPECT_EQ(TORVString(u"a").hashCode(), 97u);
  EXPECT_EQ(TORVString(u"abc").hashCode(), 96354u);
  // 31-polynomial wraps in 32 bits: the value Java gives for "Hello, World!" as unsigned.
  EXPECT_EQ(TORVString(u"Hello, World!").hashCode(), static_cast<std::uint32_t>(1498789909));
  EXPECT_EQ(Units(TORVString(u"Wall").toUpper()), u"WALL");
}

TEST(StringAccess, BoundsAreDefined) {
  TORVString text(u"abcdef");
  EXPECT_EQ(text.charAt(0), u'a');
  EXPECT_EQ(text.charAt(5), u'f');
  EXPECT_EQ(text.charAt(6), 0);
  EXPECT_EQ(text.charAt(-1), 0);
  EXPECT_EQ(Units(text.substring(1, 3)), u"bc");
  EXPECT_EQ(Units(text.substring(4)), u"ef");
  EXPECT_EQ(Units(text.substring(-5, 100)), u"abcdef");
  EXPECT_TRUE(text.substring(4, 2).isEmpty());
  EXPECT_TRUE(text.substring(6).isEmpty());
  EXPECT_EQ(Units(TORVString(u"3,5").replace(u',', u'.')), u"3.5");
  EXPECT_TRUE(text.startsWith(TORVString(u"abc")));
  EXPECT_FALSE(TORVString(u"ab").startsWith(text));
}

TEST(StringBuild, ConstructorsAndConcatenation) {
  EXPECT_EQ(Units(TORVString(L"w\u00D8\U0001F600")), u"w\u00D8\xD83D\xDE00");
  EXPECT_EQ(Units(TORVString(u'x')), u"x");
  EXPECT_EQ(Units(TORVString("a\xC3\x98", "US-ASCII")), u"a\uFFFD\uFFFD");
  EXPECT_EQ(Units(TORVString("#FF", "US-ASCII")), u"#FF");
  TORVString grown;
  for (int i = 0; i < 100; ++i) grown += TORVString(u"ab");
  EXPECT_EQ(grown.length(), 200);
  TORVString self(u"0123456789");
  self += self;
  EXPECT_EQ(Units(self), u"01234567890123456789");
  TORVString moved(std::move(self));
  EXPECT_EQ(moved.length(), 20);
  EXPECT_EQ(Units(TORVString(u"ab") + TORVString(u"cd")), u"abcd");
}

TEST(StringAscii, NonAsciiBecomesReplacement) {
  TORVString text(u"Pl\u00E5te\xD83D\xDE00!");
  EXPECT_STREQ(TORVStringAsciiCharUtil(text, false, '_').c_str(), "Pl_te_!");
}

TEST(StringLarge, HundredMegabytesConvertBothWays) {
  std::string bytes(100u * 1024u * 1024u, 'x');
  bytes[12345] = '\xFF';
  TORVString text(bytes.data(), bytes.size(), nullptr);
  ASSERT_EQ(static_cast<std::size_t>(text.length()), bytes.size());
  EXPECT_EQ(text.charAt(12345), 0xFFFD);
  EXPECT_EQ(text.getConvertToUTF8Size(), bytes.size() + 2 + 1);
}

}  // namespace

/*
 * Pins down a UTF-16 string type at its edges: decoding from UTF-8, ASCII, Latin-1 and wide
 * characters, encoding back to UTF-8, comparing, hashing, indexing and growing. Ill-formed input
 * is not refused but turned into U+FFFD, while encoding a lone surrogate replaces it and also
 * returns false. The decode table runs twice, through the constructor and through assignUTF8 on a
 * text with earlier contents, so both paths must agree. Comparisons go through Units, which takes
 * the stored length, so embedded zeros count.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/TORVString.h"
#include "tests/base/TestSupport.h"

namespace {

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

// The same rule when a text is refilled, whatever it held before (inline or on the heap).
TEST_P(Utf8Decode, AssignGivesTheSameUnits) {
  const DecodeCase& c = GetParam();
  for (const char* before : {"", "x", "a text long enough for a heap block"}) {
    TORVString text(before);
    text.assignUTF8(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(Units(text), c.units) << c.label << " after \"" << before << "\"";
  }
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
        DecodeCase{"zero byte kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        DecodeCase{"empty", "", u""},
        DecodeCase{"lowest two", "\xC2\x80", u"\u0080"},
        DecodeCase{"lowest three", "\xE0\xA0\x80", u"\u0800"},
        DecodeCase{"highest three", "\xEF\xBF\xBF", u"\uFFFF"},
        DecodeCase{"lowest four", "\xF0\x90\x80\x80", u"\xD800\xDC00"},
        DecodeCase{"overlong four", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"overlong C1", "\xC1\xBF", u"\uFFFD\uFFFD"},
        DecodeCase{"encoded pair", "\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"bytes FE FF", "\xFE\xFF", u"\uFFFD\uFFFD"},
        DecodeCase{"truncated then valid", "\xE2\x82\xE2\x82\xAC", u"\uFFFD\u20AC"},
        DecodeCase{"truncated four then ascii", "\xF0\x9F\x98z", u"\uFFFDz"},
        DecodeCase{"lead alone at end", "ab\xC3", u"ab\uFFFD"},
        DecodeCase{"continuation run", "\x80\xBF\x80", u"\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"long ascii runs around two bytes", "Seal 40 mm, NBR \xC3\x98 40 x 52 x 7 DIN 3760",
                   u"Seal 40 mm, NBR \u00D8 40 x 52 x 7 DIN 3760"},
        DecodeCase{"bad byte after eight ascii", "ABCDEFGH\xFFIJKLMNOPQ", u"ABCDEFGH\uFFFDIJKLMNOPQ"},
        DecodeCase{"pair at the end of a long run", "0123456789abcdef\xF0\x9F\x98\x80",
                   u"0123456789abcdef\xD83D\xDE00"},
        DecodeCase{"truncated after sixteen ascii", "0123456789abcdef\xE2\x82", u"0123456789abcdef\uFFFD"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) {
      // Test names may hold only letters, digits and underscores and must be unique, so no two
      // labels may become equal once their other characters are replaced.
      std::string name = info.param.label;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(StringBuild, AssignKeepsABlockThatIsLargeEnough) {
  TORVString text;
  // This text, 20 units long, goes first so that it sets the size of the block the later ones must
  // fit in.
  const std::string longest = "Hex Nut M8 0042.17 \xC3\x98";
  text.assignUTF8(longest.data(), longest.size());
  TORVMemoryManager::SetFailAfter(0);  // from here every allocation fails
  const std::string shorter = "Washer 8.4 007.3";
  text.assignUTF8(shorter.data(), shorter.size());
  // Going back from 16 units to 20 works without an allocation only if the shorter text did not
  // shrink the block.
  text.assignUTF8(longest.data(), longest.size());
  // The setting is static, so it is lifted before the checks and the tests that follow.
  TORVMemoryManager::SetFailAfter(-1);
  EXPECT_EQ(Units(text), u"Hex Nut M8 0042.17 \u00D8");
  text.assignUTF8(nullptr, 5);
  EXPECT_TRUE(text.isEmpty());
}

TEST(StringEncode, RoundTripsEveryForm) {
  TORVString text(u"a\u00D8\u20AC\xD83D\xDE00");
  // The four characters take one, two, three and four bytes, the surrogate pair being one
  // character, and the closing zero adds one: 11 in all.
  ASSERT_EQ(text.getConvertToUTF8Size(), 1u + 2u + 3u + 4u + 1u);
  std::vector<char> buffer(text.getConvertToUTF8Size());
  EXPECT_TRUE(text.convertToUTF8(buffer.data(), buffer.size()));
  EXPECT_EQ(std::string(buffer.data()), "a\xC3\x98\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_TRUE(TORVString(buffer.data()).equals(text));
}

TEST(StringEncode, LoneSurrogateIsReportedAndReplaced) {
  // The first text ends in a high surrogate and the second starts with a low one, both without a
  // partner. The false result does not mean an empty buffer: the text is written with EF BF BD in
  // the surrogate's place.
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
  // The text needs 4 bytes with its closing zero, so 3 are refused before the first one is
  // written.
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
  // The hash starts at 0 and takes 31 * hash + unit: a gives 97, ab gives 97 * 31 + 98 = 3105, abc
  // gives 3105 * 31 + 99 = 96354.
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
  // Both ends are clamped to the text: -5 becomes 0 and 100 becomes 6. An end before the start, as
  // in (4, 2), gives an empty text.
  EXPECT_EQ(Units(text.substring(-5, 100)), u"abcdef");
  EXPECT_TRUE(text.substring(4, 2).isEmpty());
  EXPECT_TRUE(text.substring(6).isEmpty());
  EXPECT_EQ(Units(TORVString(u"3,5").replace(u',', u'.')), u"3.5");
  EXPECT_TRUE(text.startsWith(TORVString(u"abc")));
  EXPECT_FALSE(TORVString(u"ab").startsWith(text));
}

TEST(StringBuild, ConstructorsAndConcatenation) {
  // A code point above U+FFFF becomes two units: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits
  // give D83D and whose lower ten give DE00.
  EXPECT_EQ(Units(TORVString(L"w\u00D8\U0001F600")), u"w\u00D8\xD83D\xDE00");
  EXPECT_EQ(Units(TORVString(u'x')), u"x");
  // ASCII ends at 7F, so C3 and 98 are replaced one by one and not decoded together as one letter.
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
  // A surrogate pair counts as one character here: the two units of the last symbol give a single
  // underscore.
  EXPECT_STREQ(TORVStringAsciiCharUtil(text, false, '_').c_str(), "Pl_te_!");
}

TEST(StringLarge, HundredMegabytesConvertBothWays) {
  std::string bytes(100u * 1024u * 1024u, 'x');
  bytes[12345] = '\xFF';
  TORVString text(bytes.data(), bytes.size(), nullptr);
  ASSERT_EQ(static_cast<std::size_t>(text.length()), bytes.size());
  EXPECT_EQ(text.charAt(12345), 0xFFFD);
  // The bad byte became U+FFFD, which takes three bytes in UTF-8 where one came in: two more, and
  // one for the closing zero.
  EXPECT_EQ(text.getConvertToUTF8Size(), bytes.size() + 2 + 1);
}

TEST(StringEncode, EmptyAndBufferEdges) {
  TORVString empty;
  EXPECT_EQ(empty.getConvertToUTF8Size(), 1u);
  char one = 'x';
  EXPECT_TRUE(empty.convertToUTF8(&one, 1));
  EXPECT_EQ(one, '\0');
  EXPECT_FALSE(empty.convertToUTF8(nullptr, 10));

  TORVString text(u"\u20AC");
  char exact[4] = {'x', 'x', 'x', 'x'};
  EXPECT_TRUE(text.convertToUTF8(exact, 4));
  EXPECT_EQ(std::string(exact), "\xE2\x82\xAC");
  char shortBy1[3] = {'x', 'x', 'x'};
  EXPECT_FALSE(text.convertToUTF8(shortBy1, 3));
  EXPECT_EQ(shortBy1[0], 'x');
}

TEST(StringEncode, SurrogatesOutOfPlaceAreEachReplaced) {
  struct Case {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},     // pair in the wrong order
      {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},  // high, then a good pair
      {u"\xD800", "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    TORVString text(c.units.data(), c.units.size());
    // A misplaced surrogate takes three bytes. D83D D83D DE00 needs 3 for the first unit and 4 for
    // the pair, so 7, and 8 with the closing zero.
    ASSERT_EQ(text.getConvertToUTF8Size(), c.bytes.size() + 1);
    std::vector<char> buffer(text.getConvertToUTF8Size());
    EXPECT_FALSE(text.convertToUTF8(buffer.data(), buffer.size()));
    EXPECT_EQ(std::string(buffer.data()), c.bytes);
    EXPECT_EQ(text.toUTF8(), c.bytes);
  }
}

TEST(StringBuild, CharacterSetsAndNullInput) {
  EXPECT_EQ(Units(TORVString("a\xE9", "ISO-8859-1")), u"a\u00E9");
  EXPECT_EQ(Units(TORVString("\x7F\x80", "US-ASCII")), u"\x7F\uFFFD");
  // Any other name reads UTF-8, like no name.
  EXPECT_EQ(Units(TORVString("\xC3\x98", "UTF-8")), u"\u00D8");
  EXPECT_EQ(Units(TORVString("\xC3\x98")), u"\u00D8");
  EXPECT_TRUE(TORVString(static_cast<const char*>(nullptr)).isEmpty());
  EXPECT_TRUE(TORVString(static_cast<const char*>(nullptr), 5, "US-ASCII").isEmpty());
  EXPECT_TRUE(TORVString(static_cast<const char16_t*>(nullptr)).isEmpty());
  EXPECT_TRUE(TORVString(static_cast<const wchar_t*>(nullptr)).isEmpty());
  // A surrogate value and a value above 10FFFF are not characters, so both become U+FFFD; the
  // final 0 ends the text.
  const wchar_t outOfRange[] = {L'A', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
  EXPECT_EQ(Units(TORVString(outOfRange)), u"A\uFFFD\uFFFD");
}

TEST(StringBuild, AppendingItsOwnUnitsWhileGrowing) {
  TORVString text(u"01234567");  // fills the inline room, so the append must move it
  text.append(text.data(), static_cast<std::size_t>(text.length()));
  EXPECT_EQ(Units(text), u"0123456701234567");
  TORVString longer(u"abcdefghijklmnop");
  // The source may start inside the text: units 4 to 7, efgh, bring the length to 20, and the next
  // append doubles it to 40.
  longer.append(longer.data() + 4, 4);
  longer.append(longer.data(), static_cast<std::size_t>(longer.length()));
  EXPECT_EQ(Units(longer), u"abcdefghijklmnopefghabcdefghijklmnopefgh");
  TORVString unchanged(u"ab");
  unchanged.append(nullptr, 3);
  EXPECT_EQ(Units(unchanged), u"ab");
}

TEST(StringCompare, IgnoringCaseAcrossScripts) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int sign;  // of compareToIgnoreCase
  } cases[] = {
      {u"MILLIMETER", u"millimeter", 0},
      {u"\u00E9t\u00E9", u"\u00C9T\u00C9", 0},       // Latin-1
      {u"\u0142\u00F3d\u017A", u"\u0141\u00D3D\u0179", 0},  // Latin Extended-A, both parities
      {u"\u03C3\u03C2", u"\u03A3\u03A3", 0},         // Greek, final sigma
      {u"\u0436\u0451", u"\u0416\u0401", 0},         // Cyrillic
      {u"abc", u"ABD", -1},
      {u"b", u"A", 1},
      {u"ab", u"ABC", -1},
      {u"", u"", 0},
      {u"", u"a", -1},
      {u"\u00F7", u"\u00D7", 1},  // division and multiplication signs are not a case pair
  };
  for (const Case& c : cases) {
    TORVString a(c.a), b(c.b);
    int got = a.compareToIgnoreCase(b);
    // Only the sign is fixed, not the size of the difference, so the result is reduced to -1, 0 or
    // 1. Swapping the operands must flip that sign.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << std::string(TORVStringAsciiCharUtil(a, false, '?'));
    EXPECT_EQ(a.equalsIgnoreCase(b), c.sign == 0);
    int back = b.compareToIgnoreCase(a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
  }
  // Upper-casing keeps the number of units, so the sharp s stays as it is instead of becoming SS,
  // while the final sigma turns into the ordinary capital sigma.
  EXPECT_EQ(Units(TORVString(u"stra\u00DFe \u03C2").toUpper()), u"STRA\u00DFE \u03A3");
}

TEST(StringCompare, HashOfKnownTexts) {
  // A surrogate pair is hashed as its two units: 55357 * 31 + 56832 = 1772899. The text
  // polygenelubricants reaches exactly 2 to the power 31, which a signed 32-bit result would show
  // as negative. In the last case the zero unit still counts, as it multiplies 97 by 31.
  struct Case {
    std::u16string text;
    std::uint32_t hash;
  } cases[] = {
      {u"MILLIMETER", 3451719644u},
      {u"RefLink", 2748969741u},
      {u"\u00D8", 216u},
      {u"\xD83D\xDE00", 1772899u},
      {u"polygenelubricants", 2147483648u},
      {std::u16string(u"a\0", 2), 97u * 31u},
  };
  for (const Case& c : cases) EXPECT_EQ(TORVString(c.text.data(), c.text.size()).hashCode(), c.hash);
}

TEST(StringAccess, EmptyTextAndExtremeIndexes) {
  TORVString empty;
  EXPECT_EQ(empty.charAt(0), 0);
  EXPECT_TRUE(empty.substring(0, 0).isEmpty());
  EXPECT_TRUE(empty.substring(-1).isEmpty());
  TORVString text(u"abc");
  EXPECT_EQ(text.charAt(INT_MAX), 0);
  EXPECT_EQ(text.charAt(INT_MIN), 0);
  EXPECT_TRUE(text.substring(INT_MAX).isEmpty());
  // The ends have to be clamped before a length is worked out, since INT_MAX - INT_MIN does not
  // fit in an int.
  EXPECT_EQ(Units(text.substring(INT_MIN, INT_MAX)), u"abc");
  EXPECT_EQ(Units(text.substring(0, 0)), u"");
  EXPECT_EQ(Units(text.substring(2, 3)), u"c");
  EXPECT_TRUE(text.startsWith(TORVString()));
  EXPECT_TRUE(empty.startsWith(empty));
  EXPECT_EQ(Units(empty.replace(u'a', u'b')), u"");
}

TEST(StringAscii, EdgesOfTheMessageCopy) {
  EXPECT_STREQ(TORVStringAsciiCharUtil(TORVString(), false, '_').c_str(), "");
  // The literal is split because a hex escape takes in all hex digits that follow it; joined, the
  // b would belong to D800.
  std::u16string lone(u"a\xD800" u"b\xDC00");
  EXPECT_STREQ(TORVStringAsciiCharUtil(TORVString(lone.data(), lone.size()), false, '_').c_str(), "a_b_");
  // With true, a Latin-1 character passes as its single byte, here E9; with false it is replaced.
  // The euro sign lies outside Latin-1 and is replaced either way.
  EXPECT_STREQ(TORVStringAsciiCharUtil(TORVString(u"\u00E9\u20AC"), true, '?').c_str(), "\xE9?");
  EXPECT_STREQ(TORVStringAsciiCharUtil(TORVString(u"\u00E9\u20AC"), false, '?').c_str(), "??");
}

}  // namespace

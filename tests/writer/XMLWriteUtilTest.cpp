// The writer's text conventions: attributes and their escaping, the generic element
// pieces, colours, numbers, the header and the virtual hooks.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "WriterTestSupport.h"

namespace writertest {
namespace {

// Builds the exact line the writer prints, with the unit as a decimal number and the line feed
// included. Several lines can be joined in the order of the replaced units.
std::string ControlWarning(int unit) {
  return "Warning: Illegal XML character ASCII " + std::to_string(unit) + " replaced with \"_\"\n";
}

// The number is decimal here too, so a lone 0xD800 is reported as 55296.
std::string SurrogateWarning(int unit) {
  return "Warning: Unpaired UTF-16 surrogate " + std::to_string(unit) + " replaced with U+FFFD\n";
}

std::string NonCharacterWarning(int unit) {
  return "Warning: Non-character UTF-16 unit " + std::to_string(unit) + " replaced with U+FFFD\n";
}

// The value is a std::u16string and not a pointer because some cases hold a zero unit, at which a
// plain pointer would end the text.
struct AttributeCase {
  const char* label;
  std::u16string value;
  std::string written;  // between `<E` and `/>`
  std::string printed;  // on standard output
};

void PrintTo(const AttributeCase& c, std::ostream* out) { *out << c.label; }

class AttributeValues : public WriterTest, public ::testing::WithParamInterface<AttributeCase> {};

// Checks the file and standard output of the same write, so a replacement without its warning
// fails, and so does a warning without a replacement.
TEST_P(AttributeValues, AreEscapedEncodedAndReported) {
  const AttributeCase& c = GetParam();
  std::string printed;
  std::string bytes = WriteFragment(
      [&](TORVXMLWriteUtil& writer) {
        // The attribute is written between the start of the tag and its end, the only place where
        // WriteAttribute gives well-formed XML.
        writer.OpenElementStart("E");
        writer.WriteAttribute(TORVString(u"Name"), Text(c.value));
        writer.CloseElement(nullptr);
      },
      printed);
  EXPECT_EQ(bytes, "<E" + c.written + "/>");
  EXPECT_EQ(printed, c.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AttributeValues,
    ::testing::Values(
        AttributeCase{"empty_value_writes_nothing", u"", "", ""},
        AttributeCase{"plain", u"Plate.1", " Name=\"Plate.1\"", ""},
        AttributeCase{"reserved_characters", u"a<b & 'c' \"d\"",
                      " Name=\"a&lt;b &amp; &apos;c&apos; &quot;d&quot;\"", ""},
        AttributeCase{"greater_than", u"x>y", " Name=\"x&gt;y\"", ""},
        AttributeCase{"tab_and_line_feed", u"a\tb\nc", " Name=\"a&#x9;b&#xA;c\"", ""},
        AttributeCase{"carriage_return", u"a\rb", " Name=\"a&#xD;b\"", ""},
        AttributeCase{"bell", u"a\u0007b", " Name=\"a_b\"", ControlWarning(7)},
        AttributeCase{"two_controls", u"\u0001x\u001F", " Name=\"_x_\"", ControlWarning(1) + ControlWarning(31)},
        AttributeCase{"unit_zero_inside", std::u16string(u"a\0b", 3), " Name=\"a_b\"", ControlWarning(0)},
        AttributeCase{"unit_zero_alone", std::u16string(1, u'\0'), " Name=\"_\"", ControlWarning(0)},
        AttributeCase{"delete_is_kept", u"a\u007Fb", " Name=\"a\x7F" "b\"", ""},
        AttributeCase{"latin_letter", u"\u00D8stre", " Name=\"\xC3\x98stre\"", ""},
        AttributeCase{"three_byte_sign", u"\u20AC", " Name=\"\xE2\x82\xAC\"", ""},
        AttributeCase{"surrogate_pair", u"\xD83D\xDE00", " Name=\"\xF0\x9F\x98\x80\"", ""},
        AttributeCase{"lone_high_surrogate", u"a\xD800", " Name=\"a\xEF\xBF\xBD\"", SurrogateWarning(0xD800)},
        AttributeCase{"lone_low_surrogate", u"\xDC00z", " Name=\"\xEF\xBF\xBDz\"", SurrogateWarning(0xDC00)},
        AttributeCase{"high_before_letter", u"\xDBFFq&", " Name=\"\xEF\xBF\xBDq&amp;\"", SurrogateWarning(0xDBFF)},
        AttributeCase{"reversed_pair", u"\xDE00\xD83D",
                      " Name=\"\xEF\xBF\xBD\xEF\xBF\xBD\"", SurrogateWarning(0xDE00) + SurrogateWarning(0xD83D)},
        // Found by the writer fuzz target: expat rejects both units in a file.
        AttributeCase{"non_character_fffe", u"a\xFFFE" u"b", " Name=\"a\xEF\xBF\xBD" "b\"", NonCharacterWarning(0xFFFE)},
        AttributeCase{"non_character_ffff", u"\xFFFF", " Name=\"\xEF\xBF\xBD\"", NonCharacterWarning(0xFFFF)},
        AttributeCase{"replacement_character_is_kept", u"\xFFFD\xFFFC", " Name=\"\xEF\xBF\xBD\xEF\xBF\xBC\"", ""},
        AttributeCase{"non_character_after_pair", u"\xD83D\xDE00\xFFFF",
                      " Name=\"\xF0\x9F\x98\x80\xEF\xBF\xBD\"", NonCharacterWarning(0xFFFF)}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.label); });

using AttributeControls = WriterTest;

// Every unit below 32: the three line characters become references, all others "_"
// with exactly one warning line each.
TEST_F(AttributeControls, EveryUnitBelowThirtyTwo) {
  for (int unit = 0; unit < 32; ++unit) {
    // The letters on both sides show that only the unit in the middle changes and that the text
    // behind it survives, which matters most for unit 0.
    std::u16string value = u"a";
    value += static_cast<char16_t>(unit);
    value += u"b";
    std::string printed;
    std::string bytes = WriteFragment(
        [&](TORVXMLWriteUtil& writer) {
          writer.OpenElementStart("E");
          writer.WriteAttribute(TORVString(u"V"), Text(value));
          writer.CloseElement(nullptr);
        },
        printed);
    std::string expectedValue;
    std::string expectedPrinted;
    if (unit == 9) {
      expectedValue = "&#x9;";
    } else if (unit == 10) {
      expectedValue = "&#xA;";
    } else if (unit == 13) {
      expectedValue = "&#xD;";
    } else {
      // This branch takes the other 29 of the 32 units.
      expectedValue = "_";
      expectedPrinted = ControlWarning(unit);
    }
    EXPECT_EQ(bytes, "<E V=\"a" + expectedValue + "b\"/>") << "unit " << unit;
    EXPECT_EQ(printed, expectedPrinted) << "unit " << unit;
  }
}

TEST_F(AttributeControls, LongValueWithManyReplacementsIsComplete) {
  std::u16string value;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    // Each high surrogate is followed by the quote of the next round or by the end of the text, so
    // none finds a partner and each becomes U+FFFD. The 20,000 units grow to 90,000 bytes, 18 for
    // every four units, which would expose a buffer sized after the input.
    value += u"\"<&\xD800";
    expected += "&quot;&lt;&amp;\xEF\xBF\xBD";
  }
  std::string printed;
  std::string bytes = WriteFragment(
      [&](TORVXMLWriteUtil& writer) {
        writer.OpenElementStart("E");
        writer.WriteAttribute(TORVString(u"V"), Text(value));
        writer.CloseElement(nullptr);
      },
      printed);
  EXPECT_EQ(bytes, "<E V=\"" + expected + "\"/>");
}

using ElementPieces = WriterTest;

// The argument of CloseElement picks the form. Null ends a start tag that is still open, and a
// name writes a full end tag, which first needs OpenElementEnd to finish the start tag.
TEST_F(ElementPieces, CloseElementForms) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    writer.OpenElementStart("Param");
    writer.CloseElement(nullptr);
    writer.OpenElementStart("Param");
    writer.OpenElementEnd();
    writer.CloseElement("Param");
    writer.WriteEOL();
  });
  EXPECT_EQ(bytes, "<Param/><Param></Param>\n");
}

// This overload writes the complete Document start tag, not just attributes. The one path fills
// Identifier, FilePath and, reduced to its file name, SourceUuid.
TEST_F(ElementPieces, DocumentStartTagOfWriteAttributes) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    TORVString type(u"Assembly");
    writer.WriteAttributes(TORVString(u"Bracket"), TORVString(u"C:/cad/Bracket.asm"), type);
    writer.CloseRootDocument();
  });
  EXPECT_EQ(bytes,
            "<Document Name=\"Bracket\" Identifier=\"C:/cad/Bracket.asm\" FilePath=\"C:/cad/Bracket.asm\" "
            "SourceUuid=\"Bracket.asm\" Type=\"Assembly\">\n</Document>\n");
}

// An empty path drops all three attributes derived from it, and an empty type drops Type.
// CloseRootDocument still matches, since the element itself is opened in any case.
TEST_F(ElementPieces, DocumentStartTagWithoutPathLeavesPathAttributesOut) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    TORVString type;
    writer.WriteAttributes(TORVString(u"Loose"), TORVString(), type);
    writer.CloseRootDocument();
  });
  EXPECT_EQ(bytes, "<Document Name=\"Loose\">\n</Document>\n");
}

// One call of the display overload of WriteAttributes. The three "has" flags switch the value that
// belongs to them on or off; the remaining values decide by themselves whether they are written.
struct DisplayCase {
  const char* label;
  bool visible;
  bool suppressed;
  bool hasColor;
  unsigned long argb;
  bool hasTransparency;
  bool hasConfiguration;
  const char16_t* configuration;
  // Only -1 stands for no layer. Another negative number, such as -7, is written as it is.
  int layer;
  const char16_t* pname;
  const char16_t* guid;
  std::string written;
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.label; }

class DisplayAttributes : public WriterTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayAttributes, AreWrittenInTheirOrder) {
  const DisplayCase& c = GetParam();
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
    writer.OpenElementStart("Node");
    // Unlike the overload for documents, this one adds only attributes, so the caller opens the
    // element before it and closes it afterwards.
    writer.WriteAttributes(c.visible, c.suppressed, c.hasColor, c.argb, c.hasTransparency, c.hasConfiguration,
                           TORVString(c.configuration), c.layer, TORVString(c.pname), TORVString(c.guid));
    writer.CloseElement(nullptr);
  });
  EXPECT_EQ(bytes, "<Node" + c.written + "/>");
}

// The first case passes a colour and a configuration name with their flags off, and nothing may
// appear. A configuration that is switched on but empty is left out too. The last case fixes the
// order of all the attributes. Its alpha byte 0xFA is 250, so the transparency is 255 - 250 = 5.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayAttributes,
    ::testing::Values(
        DisplayCase{"defaults_write_nothing", true, false, false, 0xFFFF0000ul, false, false, u"Cfg", -1, u"", u"",
                    ""},
        DisplayCase{"hidden", false, false, false, 0, false, false, u"", -1, u"", u"", " Visibility=\"false\""},
        DisplayCase{"suppressed", true, true, false, 0, false, false, u"", -1, u"", u"", " Suppressed=\"true\""},
        DisplayCase{"layer_zero", true, false, false, 0, false, false, u"", 0, u"", u"", " Layer=\"0\""},
        DisplayCase{"negative_layer", true, false, false, 0, false, false, u"", -7, u"", u"", " Layer=\"-7\""},
        DisplayCase{"empty_configuration_left_out", true, false, false, 0, false, true, u"", -1, u"", u"", ""},
        DisplayCase{"all", false, true, true, 0xFA8040FFul, true, true, u"Default", 3, u"P-1", u"G-1",
                    " Visibility=\"false\" Suppressed=\"true\" Color=\"#8040FF\" Transparency=\"#05\" "
                    "ConfigName=\"Default\" Layer=\"3\" PName=\"P-1\" GUID=\"G-1\""}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.label); });

// Follows one colour through both steps: the four components, the packed value, and the two texts
// written from that value.
struct ColorCase {
  const char* label;
  // Red, green, blue and alpha, nominally from 0 to 1. The table also goes outside this range on
  // purpose.
  double rgba[4];
  unsigned long argb;
  std::string color;
  std::string transparency;
};

void PrintTo(const ColorCase& c, std::ostream* out) { *out << c.label; }

class ColorPacking : public WriterTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(ColorPacking, GivesTheValueAndItsTexts) {
  const ColorCase& c = GetParam();
  // Packing a colour touches no file, so this writer is never opened.
  TORVXMLWriteUtil packer;
  double rgba[4] = {c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]};
  unsigned long argb = packer.GetARGBColorHex(rgba);
  EXPECT_EQ(argb, c.argb);
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
    writer.OpenElementStart("Node");
    // Both the colour and the transparency flag are set, so the one packed value is unpacked into
    // both texts.
    writer.WriteAttributes(true, false, true, argb, true, false, TORVString(), -1, TORVString(), TORVString());
    writer.CloseElement(nullptr);
  });
  EXPECT_EQ(bytes, "<Node Color=\"" + c.color + "\" Transparency=\"" + c.transparency + "\"/>");
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A component is scaled by 255 and rounded: 0.25 gives 63.75, so 64 or 0x40, and 0.01 gives 2.55,
// so 3. Negative and not-a-number colours become 0. Alpha falls back the other way: below zero,
// above one or not a number, it becomes 255, fully opaque, while an exact 0 stays 0. The
// transparency is 255 minus the packed alpha, so a half alpha is stored as 0x80 = 128 and written
// as 127, which is #7F.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorPacking,
    ::testing::Values(ColorCase{"pure_red", {1, 0, 0, 1}, 0xFFFF0000ul, "#FF0000", "#00"},
                      ColorCase{"black_half_alpha", {0, 0, 0, 0.5}, 0x80000000ul, "#000000", "#7F"},
                      ColorCase{"mixed", {0.5, 0.25, 1, 0.98}, 0xFA8040FFul, "#8040FF", "#05"},
                      ColorCase{"alpha_above_one", {0, 1, 0, 2}, 0xFF00FF00ul, "#00FF00", "#00"},
                      ColorCase{"alpha_below_zero", {0, 0, 1, -1}, 0xFF0000FFul, "#0000FF", "#00"},
                      ColorCase{"alpha_zero", {1, 1, 1, 0}, 0x00FFFFFFul, "#FFFFFF", "#FF"},
                      ColorCase{"negative_components", {-0.5, -1, 0, 1}, 0xFF000000ul, "#000000", "#00"},
                      ColorCase{"small_components", {0.01, 0.002, 0.999, 1}, 0xFF0301FFul, "#0301FF", "#00"},
                      ColorCase{"not_a_number", {kNaN, 0.5, kNaN, kNaN}, 0xFF008000ul, "#008000", "#00"}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.label); });

// A null pointer is a permitted argument and gives 0, so a caller without a colour needs no check
// of its own.
TEST(ColorPackingNull, NullComponentsGiveZero) {
  TORVXMLWriteUtil writer;
  EXPECT_EQ(writer.GetARGBColorHex(nullptr), 0ul);
}

using ColorTexts = WriterTest;

TEST_F(ColorTexts, LowTwentyFourBitsZeroGiveBlackWhateverTheAlpha) {
  // A colour of zero must still be written, with all six digits, and the alpha byte must not leak
  // into them.
  for (unsigned long argb : {0x00000000ul, 0x7F000000ul, 0xFF000000ul}) {
    std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
      writer.OpenElementStart("Node");
      writer.WriteAttributes(true, false, true, argb, false, false, TORVString(), -1, TORVString(), TORVString());
      writer.CloseElement(nullptr);
    });
    EXPECT_EQ(bytes, "<Node Color=\"#000000\"/>") << std::hex << argb;
  }
}

TEST_F(ColorTexts, TransparencyHasTwoDigits) {
  struct {
    // The alpha before its shift into the top byte. The values 240 and 239 straddle the step from
    // one hex digit to two: 255 - 240 = 15 needs the leading zero of #0F, and 255 - 239 = 16 gives
    // #10.
    unsigned long alpha;
    const char* text;
  } cases[] = {{255, "#00"}, {250, "#05"}, {240, "#0F"}, {239, "#10"}, {128, "#7F"}, {0, "#FF"}};
  for (const auto& c : cases) {
    std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
      writer.OpenElementStart("Node");
      // The colour flag is off here, which shows that transparency is written without a colour
      // beside it.
      writer.WriteAttributes(true, false, false, c.alpha << 24, true, false, TORVString(), -1, TORVString(),
                             TORVString());
      writer.CloseElement(nullptr);
    });
    EXPECT_EQ(bytes, std::string("<Node Transparency=\"") + c.text + "\"/>") << c.alpha;
  }
}

// The text of "%28.15lf" after the zero rule, as the C library prints it.
std::string PrintfText(double value) {
  // The bound is strict, so 5e-16 itself is kept and only smaller sizes become zero. A negative
  // zero is replaced as well and loses its sign. Comparisons with a NaN are false, so a NaN passes
  // through unchanged.
  if (std::fabs(value) < 5e-16) value = 0.0;
  // The largest double needs 309 digits, a point, 15 decimals and perhaps a sign, 326 characters
  // in all, so 512 never cuts the text.
  char text[512];
  std::snprintf(text, sizeof(text), "%28.15lf", value);
  return text;
}

// The twelve numbers between the value tags of one or more "Position" elements.
std::vector<std::string> PositionNumbers(const std::string& bytes) {
  std::vector<std::string> numbers;
  std::size_t at = 0;
  while ((at = bytes.find("<Position>\n", at)) != std::string::npos) {
    // Skips the 11 characters of the marker just found, so the next search cannot find the same
    // element again.
    at += 11;
    for (const char* tag : {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9", "T1", "T2", "T3"}) {
      std::string open = std::string("<") + tag + ">";
      std::string close = std::string("</") + tag + ">";
      // Each search starts behind the previous end tag, so the tags must appear in the listed
      // order. The blanks that pad a number stay in the result, because the tests compare the
      // field width too.
      std::size_t begin = bytes.find(open, at) + open.size();
      std::size_t end = bytes.find(close, begin);
      numbers.push_back(bytes.substr(begin, end - begin));
      at = end + close.size();
    }
  }
  return numbers;
}

using Numbers = WriterTest;

TEST_F(Numbers, ZeroRuleAndFieldWidth) {
  // A field is 28 wide. The text "0." with 15 decimals takes 17 characters, which leaves 11
  // blanks. A minus sign or a second digit before the point takes one of them.
  const std::string blanks11(11, ' ');
  // The values lie on both sides of the zero rule and of the field width. 4.9e-16 becomes zero,
  // but 5e-16 rounds up to one in the last decimal. 123456789012.5 fills the 28 characters
  // exactly, and -1234567890123.25 needs 30 and must be written in full, since the width is a
  // minimum.
  struct {
    double value;
    std::string text;
  } cases[] = {
      {4.9e-16, blanks11 + "0.000000000000000"},
      {-3e-16, blanks11 + "0.000000000000000"},
      {-0.0, blanks11 + "0.000000000000000"},
      {-2e-16, blanks11 + "0.000000000000000"},
      {5e-16, blanks11 + "0.000000000000001"},
      {-5e-16, std::string(10, ' ') + "-0.000000000000001"},
      {1.0, blanks11 + "1.000000000000000"},
      {-0.5, std::string(10, ' ') + "-0.500000000000000"},
      {25.0, std::string(10, ' ') + "25.000000000000000"},
      {123456789012.5, "123456789012.500000000000000"},
      {-1234567890123.25, "-1234567890123.250000000000000"},
      {kNaN, std::string(25, ' ') + "nan"},
  };
  constexpr int kCount = sizeof(cases) / sizeof(cases[0]);
  // One Position element takes exactly 12 numbers. Adding a case would overrun the transform
  // array, so the compiler checks the count.
  static_assert(kCount == 12, "one Position element");
  double transform[12];
  for (int i = 0; i < kCount; ++i) transform[i] = cases[i].value;
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) { writer.WriteTransform(transform); });
  std::vector<std::string> numbers = PositionNumbers(bytes);
  ASSERT_EQ(numbers.size(), 12u);
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(numbers[i], cases[i].text) << "value " << i;
}

TEST_F(Numbers, SpecialValuesPrintAsTheCLibraryDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  // Covers both signs of NaN and infinity and the ends of the double range. 1e300 alone has 301
  // digits before the point, which a short fixed buffer in the writer could not hold.
  double transform[12] = {kNaN, -kNaN, inf, -inf, 1e300, -1e300, std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::lowest(), std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::min(), 9.999999999999999e22, 0.1};
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) { writer.WriteTransform(transform); });
  std::vector<std::string> numbers = PositionNumbers(bytes);
  ASSERT_EQ(numbers.size(), 12u);
  // The comparison with the C library covers all twelve values. The four checks after it also fix
  // the spelling and sign of NaN and infinity, which would otherwise rest on the library alone.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(numbers[i], PrintfText(transform[i])) << "value " << i;
  EXPECT_EQ(numbers[0], std::string(25, ' ') + "nan");
  EXPECT_EQ(numbers[1], std::string(24, ' ') + "-nan");
  EXPECT_EQ(numbers[2], std::string(25, ' ') + "inf");
  EXPECT_EQ(numbers[3], std::string(24, ' ') + "-inf");
}

// A large table against the C library: random bit patterns (every exponent), values
// of the sizes a transform holds, values around the zero rule's edge and decimal ties.
TEST_F(Numbers, MatchSnprintfOnALargeTable) {
  // The seed is fixed, so a failure can be repeated on the same machine by running the test again.
  std::mt19937_64 random(20250101);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-20, 20);
  std::vector<double> values;
  for (int i = 0; i < 3000; ++i) {
    std::uint64_t bits = random();
    double value;
    // Copying the bits is the defined way to read them as a double. A random pattern can also be a
    // NaN, an infinity or a denormal number, and all of these have to match.
    std::memcpy(&value, &bits, sizeof(value));
    values.push_back(value);
  }
  for (int i = 0; i < 12000; ++i) values.push_back(unit(random) * std::pow(10.0, exponent(random)));
  // These lie within 1e-15 of zero, so about half of them fall under the zero rule and half do
  // not.
  for (int i = 0; i < 3000; ++i) values.push_back(unit(random) * 1e-15);
  for (int k = -2000; k <= 2000; ++k) values.push_back(k * 0.5e-15);  // ties at the last decimal
  // The neighbours made with nextafter are the closest doubles on either side of the bound, where
  // a test with the wrong comparison would show.
  for (double edge : {5e-16, -5e-16, std::nextafter(5e-16, 0.0), std::nextafter(-5e-16, 0.0),
                      std::nextafter(5e-16, 1.0), 0.0, -0.0, 0.5, 1.5, 2.5, 1e15 + 0.5, 1e22, 1e23})
    values.push_back(edge);
  while (values.size() % 12 != 0) values.push_back(0.25);

  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
    // WriteTransform reads 12 numbers in a row from the address it gets. The list has 22,014
    // values before padding and 22,020 after it, so the last of the 1,835 blocks is full and no
    // read goes past the end.
    for (std::size_t i = 0; i < values.size(); i += 12) writer.WriteTransform(&values[i]);
  });
  std::vector<std::string> numbers = PositionNumbers(bytes);
  ASSERT_EQ(numbers.size(), values.size());
  int mismatches = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The counter rises only when the texts differ. The first ten differences are reported one by
    // one and the rest are merely counted, which keeps the output readable when the format is
    // wrong as a whole.
    if (numbers[i] != PrintfText(values[i]) && ++mismatches <= 10)
      ADD_FAILURE() << "value " << std::hexfloat << values[i] << ": wrote \"" << numbers[i] << "\", printf gives \""
                    << PrintfText(values[i]) << "\"";
  }
  EXPECT_EQ(mismatches, 0);
}

// Sets the whole process's locale and restores the one it had.
class ProcessLocale {
 public:
  // A null name only asks for the current locale. The answer is copied into a string before the
  // next call, because setlocale may reuse the storage it returned. If the new locale is not
  // installed, setlocale returns null and leaves the current one in force.
  explicit ProcessLocale(const char* name) : m_saved(std::setlocale(LC_ALL, nullptr)) {
    m_set = std::setlocale(LC_ALL, name) != nullptr;
  }
  // Restoring in the destructor covers the early ways out as well, such as a skipped test or a
  // failed ASSERT, so later tests in the process are not left with a decimal comma.
  ~ProcessLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
  bool IsSet() const { return m_set; }

 private:
  std::string m_saved;
  bool m_set = false;
};

TEST_F(Numbers, UseAPointUnderALocaleWithADecimalComma) {
  ProcessLocale german("de_DE.utf8");
  if (!german.IsSet()) GTEST_SKIP() << "no de_DE.utf8 locale on this machine";
  char probe[16];
  std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
  // Proves that the comma is really in force. Without this check the test could pass under a
  // locale that uses a point anyway.
  ASSERT_STREQ(probe, "1,5");
  MessageCapture messages;
  double transform[12] = {1.5, -2.25, 0, 0, 1, 0, 0, 0, 1, 1e6, 0, 3};
  std::string bytes = WriteDocument([&](TORVXMLWriteUtil& writer) {
    writer.WriteHeader();
    writer.WriteTransform(transform);
    writer.WriteEnd();
  });
  std::vector<std::string> numbers = PositionNumbers(bytes);
  ASSERT_EQ(numbers.size(), 12u);
  EXPECT_EQ(numbers[0], std::string(11, ' ') + "1.500000000000000");
  EXPECT_EQ(numbers[1], std::string(10, ' ') + "-2.250000000000000");
  // Index 9 is T1. The number 1000000 with its point and 15 decimals takes 23 characters, so 5
  // blanks fill the field, and there are no thousands separators.
  EXPECT_EQ(numbers[9], std::string(5, ' ') + "1000000.000000000000000");
  std::vector<std::string> infos = messages.Texts(TORVMessageKind::Info);
  // One information message is expected for the document, and it names the locale in force during
  // the write, not the one the test started with.
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], "Current Locale = de_DE.utf8");
  std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
  EXPECT_STREQ(probe, "1,5");  // the writer left the caller's locale as it was
}

using Header = WriterTest;

// Fixes the header byte for byte, including the double blank before Version and the line break
// inside the root start tag, which a tidy-up of the writer would easily change.
TEST_F(Header, DeclarationCommentAndRootStartTag) {
  MessageCapture messages;
  std::string bytes = WriteDocument([](TORVXMLWriteUtil& writer) {
    writer.WriteHeader();
    writer.WriteEnd();
  });
  EXPECT_EQ(bytes,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!-- Data generated with Calyx 2025 1.0.1 E-Bom XML Generator -->\n"
            "<E-BOM xmlns=\"http://schemas.torvebom.example/Lumen/Schema/E-Bom\"  Version=\"0.2\" "
            "xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\" \n"
            " xsi:schemaLocation=\"http://schemas.torvebom.example/Lumen/Schema/E-BOM.xsd\" >\n"
            "</E-BOM>\n");
  std::vector<std::string> infos = messages.Texts(TORVMessageKind::Info);
  ASSERT_EQ(infos.size(), 1u);
  // The locale name is read at run time, so the test holds in whatever environment it is started.
  EXPECT_EQ(infos[0], std::string("Current Locale = ") + std::setlocale(LC_CTYPE, nullptr));
}

struct PathCase {
  const char16_t* path;
  const char16_t* uuid;
  const char16_t* type;
};

// Both kinds of slash separate folders, whatever the platform. Only the part behind the last point
// is the type, so "gear.tar.gz" gives "gz". A name whose only point comes first, such as
// ".profile", has no type, and upper case is kept. An empty path gives two empty texts. No file
// needs to exist or be open.
TEST(PathTexts, UuidIsTheFileNameAndTypeTheLastExtension) {
  const PathCase cases[] = {
      {u"", u"", u""},
      {u"C:/cad/Plate.prt", u"Plate.prt", u"prt"},
      {u"/work/models/bracket", u"bracket", u""},
      {u"D:\\vault\\gear.tar.gz", u"gear.tar.gz", u"gz"},
      {u"rel/.profile", u".profile", u""},
      {u"Shaft.ASM", u"Shaft.ASM", u"ASM"},
  };
  TORVXMLWriteUtil writer;
  for (const PathCase& c : cases) {
    EXPECT_TRUE(writer.GetUuid(TORVString(c.path)).equals(TORVString(c.uuid))) << TORVString(c.path).toUTF8();
    EXPECT_TRUE(writer.GetFileType(TORVString(c.path)).equals(TORVString(c.type))) << TORVString(c.path).toUTF8();
  }
}

// A driver's writer that replaces the three hooks the writer calls on itself.
class HookedWriter : public TORVXMLWriteUtil {
 public:
  TORVResult WriteReferences() override {
    ++referencesCalls;
    // The hook writes an element of its own through the inherited calls, so its place in the file
    // shows when the writer called it.
    OpenElementStart("References");
    CloseElement(nullptr);
    return TORV_E_NOTDONE;  // ignored by the writer
  }
  // The path is kept inside the result, so the expected text also shows which path the writer
  // passed to the hook.
  TORVString GetUuid(const TORVString& path) override { return TORVString(u"uuid-of-") + path; }
  TORVString GetFileType(const TORVString&) override { return TORVString(u"KIND"); }
  int referencesCalls = 0;
};

TEST(VirtualHooks, AreCalledThroughTheVirtualTable) {
  TempDir dir;
  std::string path = dir.File("hooked.xml");
  HookedWriter writer;
  // All calls go through the base type, as a caller that knows only the base class would make
  // them. The replacements are reached only if the functions are virtual and the writer calls them
  // on itself.
  TORVXMLWriteUtil& base = writer;
  ASSERT_EQ(base.OpenFile(PathOf(path)), 1);
  base.OpenAssembly(TORVString(u"A"), TORVString(u"a.asm"), TORVString(u"A"), TORV_UNIT_INCH, TORVString(), false,
                    true, false, 0, false, -1, TORVString(), TORVString());
  // The References element appears after the Root end tag and before the Structure end tag, so
  // this is the call that runs WriteReferences. It does so once, and the error the hook returns
  // does not stop the remaining end tags.
  base.CloseAssembly();
  base.CloseRootDocument();
  // The path ends in ".x", but the expected Type is "KIND", so the type comes from the hook and
  // not straight from the extension. The Type "Assembly" of the document above is not affected by
  // it.
  base.WriteAlternativeDocumentDetails(TORVString(u"/nonexistent/alt.x"), false);
  base.CloseFile();
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes,
            "<Document Name=\"A\" Identifier=\"a.asm\" FilePath=\"a.asm\" SourceUuid=\"uuid-of-a.asm\" "
            "Type=\"Assembly\">\n<Exposition Version=\"0.2\">\n<Structure>\n"
            "<Root Name=\"A\" Identifier=\"A\" Unit=\"INCH\">\n</Root>\n<References/>\n</Structure>\n</Exposition>\n"
            "</Document>\n\n<AlternativeDocument Type=\"KIND\" FilePath=\"/nonexistent/alt.x\" IsGeneric=\"False\" "
            "Missing=\"True\"/>");
  EXPECT_EQ(writer.referencesCalls, 1);
  EXPECT_EQ(FragmentXmlError(bytes), "");
}

}  // namespace
}  // namespace writertest

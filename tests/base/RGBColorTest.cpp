/*
 * Pins how hexadecimal colour text becomes three floats from 0 to 1: after an optional prefix, the
 * digits form one number whose low 24 bits are red, green and blue. Text without a leading digit
 * returns false and leaves the outputs alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/TORVRGBColor.h"

namespace {

TEST(RGBColor, HexadecimalForms) {
  // 0XFFF is the number 0x000FFF, hence red 0, green 0x0F = 15 and blue 0xFF = 255.
  struct Case {
    const char16_t* text;
    int red, green, blue;  // in 1/255
  } cases[] = {
      {u"0XFF0000", 255, 0, 0},    {u"0x00ff00", 0, 255, 0},     {u"#0000FF", 0, 0, 255},
      {u"FFFFFF", 255, 255, 255},  {u"0X808080", 128, 128, 128}, {u"0", 0, 0, 0},
      {u"0XFFF", 0, 15, 255},      // fewer digits: a smaller number
      {u"0XFF0000FF", 0, 0, 255},  // eight digits: the last six count
      {u"0X123456789", 0x34, 0x56, 0x78},  // digits after the eighth are not read
      {u"0XFF00ZZ", 0, 255, 0},    // reading stops at the first other character
      {u"0xAbCdEf", 0xAB, 0xCD, 0xEF},
  };
  for (const auto& c : cases) {
    // -1 lies outside the result range, so a channel that was not written fails its check.
    float red = -1, green = -1, blue = -1;
    EXPECT_TRUE(TORVRGBColor::ConvertRGBToFloat(TORVString(c.text), red, green, blue));
    EXPECT_FLOAT_EQ(red, c.red / 255.0f);
    EXPECT_FLOAT_EQ(green, c.green / 255.0f);
    EXPECT_FLOAT_EQ(blue, c.blue / 255.0f);
  }
}

TEST(RGBColor, TextWithoutDigitsLeavesTheValues) {
  std::u16string longJunk(1 << 20, u'Z');
  const std::u16string cases[] = {u"", u"#", u"0X", u"0x", u"ZZ", u"0XG", u" 0XFF0000", u"-FF", u"\uFF10", longJunk};
  for (const std::u16string& text : cases) {
    float red = 0.25f, green = 0.5f, blue = 0.75f;
    EXPECT_FALSE(TORVRGBColor::ConvertRGBToFloat(TORVString(text.data(), text.size()), red, green, blue));
    EXPECT_EQ(red, 0.25f);
    EXPECT_EQ(green, 0.5f);
    EXPECT_EQ(blue, 0.75f);
  }
}

}  // namespace

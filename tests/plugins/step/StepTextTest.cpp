// Part 21 strings: what the writer escapes, what the reader decodes.
#include <gtest/gtest.h>

#include "plugins/step/TORVEBOMStepText.h"

namespace {

// AppendQuoted adds to the string it is given, so an empty one yields just the token with its
// apostrophes.
std::string Quoted(const TORVString& text) {
  std::string out;
  TORVEBOMStepText::AppendQuoted(out, text);
  return out;
}

struct TextCase {
  const char* label;
  const char16_t* text;
  // The whole token as it stands in the file, outer apostrophes included.
  const char* written;
};

const TextCase kCases[] = {
    {"plain", u"Motor.1", "'Motor.1'"},
    {"quote_doubled", u"O'Brien", "'O''Brien'"},
    {"backslash_doubled", u"C:\\parts", "'C:\\\\parts'"},
    {"umlaut", u"M\u00e4hdrescher", "'M\\X2\\00E4\\X0\\hdrescher'"},
    {"line_end_and_tab", u"a\nb\tc", "'a\\X2\\000A\\X0\\b\\X2\\0009\\X0\\c'"},
    {"string_end_attempt", u"x');#1=PRODUCT('y", "'x'');#1=PRODUCT(''y'"},
    {"beyond_the_basic_plane", u"\U0001F600", "'\\X4\\0001F600\\X0\\'"},
    {"empty", u"", "''"},
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.label; }

class Strings : public ::testing::TestWithParam<TextCase> {};

TEST_P(Strings, AreWrittenEscapedAndReadBack) {
  const TextCase& c = GetParam();
  const TORVString text(c.text);
  const std::string written = Quoted(text);
  EXPECT_EQ(written, c.written);
  // Decode gets only what lies between the apostrophes. For the empty string both pointers are
  // equal.
  const std::string decoded = TORVEBOMStepText::Decode(written.data() + 1, written.data() + written.size() - 1);
  EXPECT_EQ(decoded, text.toUTF8());
}

INSTANTIATE_TEST_SUITE_P(Table, Strings, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.label); });

TEST(StepText, DecodesTheDirectivesOfOtherWriters) {
  const std::string text = "caf\\X\\E9 \\S\\d \\X2\\00FC00DF\\X0\\ \\PA\\x\\N\\ \\X2\\D83DDE00\\X0\\";
  EXPECT_EQ(TORVEBOMStepText::Decode(text.data(), text.data() + text.size()),
            "caf\xC3\xA9 \xC3\xA4 \xC3\xBC\xC3\x9F x \xF0\x9F\x98\x80");
}

// Three hex digits, an unknown letter and a lone backslash at the end: the text must come back
// unchanged.
TEST(StepText, KeepsWhatIsNoDirectiveAsWritten) {
  const std::string text = "\\X2\\00E \\Q\\ end\\";
  EXPECT_EQ(TORVEBOMStepText::Decode(text.data(), text.data() + text.size()), text);
}

}  // namespace

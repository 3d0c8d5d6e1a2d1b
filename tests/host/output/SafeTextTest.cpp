/*
 * Checks that text from a model or the command line gets visible escapes before it reaches a
 * terminal or a line of JSON. The first three tests give raw bytes straight to the ebomhost
 * functions; the last two run whole commands through Ebom on a fixture full of control characters,
 * and so cover both normal and error output.
 */
#include "tests/host/HostTestSupport.h"
#include "host/output/SafeText.h"

namespace {

using namespace hosttest;

TEST(SafeText, EscapesWhatATerminalMustNotGetAsItIs) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // Literals are split, as in "csi\xc2\x9b" "31m", because a hex escape in C++ takes in every hex
  // digit that follows it. Rows holding a NUL give their length, since a string built from the
  // bare literal would end there: 8 digits, 8 bytes of \xff and the NUL make 17.
  const Case cases[] = {
      {"plain Bolt.1 \\\\server\\parts", "plain Bolt.1 \\\\server\\parts"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {std::string("nul\0end", 7), "nul\\u0000end"},
      {"\x1b[31mred\x1b[0m", "\\u001b[31mred\\u001b[0m"},
      {"del\x7f", "del\\u007f"},
      {"csi\xc2\x9b" "31m next\xc2\x85", "csi\\u009b31m next\\u0085"},
      {"line\xe2\x80\xa8para\xe2\x80\xa9", "line\\u2028para\\u2029"},
      // Bidirectional embeddings, overrides and isolates would show a name reversed.
      {"txt.\xe2\x80\xae" "exe\xe2\x80\xac", "txt.\\u202e" "exe\\u202c"},
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xad", "\\u202a\\u202b\\u202d"},
      {"\xe2\x81\xa6" "a\xe2\x81\xa7" "b\xe2\x81\xa8" "c\xe2\x81\xa9", "\\u2066a\\u2067b\\u2068c\\u2069"},
      {"\xe2\x81\xa5 \xe2\x81\xaa \xe2\x80\xaf", "\xe2\x81\xa5 \xe2\x81\xaa \xe2\x80\xaf"},
      // Characters next to the escaped ones stay as they are.
      {"\xc2\xa0nbsp \xc3\xa9 \xe2\x80\xa7 \xe2\x82\xac", "\xc2\xa0nbsp \xc3\xa9 \xe2\x80\xa7 \xe2\x82\xac"},
      // A cut sequence at the end is left alone.
      {"cut\xc2", "cut\xc2"},
      {"cut\xe2\x80", "cut\xe2\x80"},
      // Long runs are passed over a word at a time: what hides behind, between or in
      // the last bytes of such runs is still found.
      {"Packaging Line 4/Conveyor ~ Module\x1f", "Packaging Line 4/Conveyor ~ Module\\u001f"},
      {"\xc3\xa9 then sixteen bytes\x7f and after", "\xc3\xa9 then sixteen bytes\\u007f and after"},
      {"ASCII 0123456789 \xc2\xa0 0123456789\xe2\x80\xa8 ~~~~~~~~\t", "ASCII 0123456789 \xc2\xa0 0123456789\\u2028 ~~~~~~~~\\t"},
      {std::string("01234567\xff\xff\xff\xff\xff\xff\xff\xff\0", 17), "01234567\xff\xff\xff\xff\xff\xff\xff\xff\\u0000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ebomhost::TerminalText(c.text), c.shown) << c.shown;
    // The five bytes of "kept\n" lie before offset 5, so their newline must stay raw, while the
    // same byte inside the second row's text becomes a backslash and an n.
    std::string tail = "kept\n" + c.text;
    ebomhost::EscapeTerminalTail(tail, 5);
    EXPECT_EQ(tail, "kept\n" + c.shown);
  }
}

TEST(SafeText, JsonLinesKeepEveryRecordOnOneLine) {
  // JSON allows these three separators unescaped inside a string, but some readers end a line at
  // them. The escapes decode to the same characters, so the record keeps its value.
  EXPECT_EQ(ebomhost::JsonLineText(R"({"a":"x)" "\xe2\x80\xa8" "y\xe2\x80\xa9z\xc2\x85" R"(","b":")" "\xc2\xa0\xe2\x80\xa7" R"("})"),
            R"({"a":"x\u2028y\u2029z\u0085","b":")" "\xc2\xa0\xe2\x80\xa7" R"("})");
  EXPECT_EQ(ebomhost::JsonLineText("{}"), "{}");
  EXPECT_EQ(ebomhost::JsonLineText("\"cut\xe2\x80"), "\"cut\xe2\x80");
}

TEST(SafeText, PrintableAsciiIsKnownWithoutEscaping) {
  struct Case {
    std::string text;
    bool printable;
  };
  const Case cases[] = {
      {"", true},
      {" ~Packaging Line 4/Conveyor Module 03.1", true},
      {"Packaging Line 4/Conveyor Module 03.1\x7f", false},
      {"Packaging\tLine", false},
      {"Caf\xc3\xa9 and a long ASCII tail after it", false},
      {"0123456789abcdef\x1f", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ebomhost::IsPrintableAscii(c.text, 0), c.printable) << c.text;
    // The \x01 lies before the start offset and must not count. For the empty row the offset
    // equals the length, which still has to give true.
    EXPECT_EQ(ebomhost::IsPrintableAscii("\x01" + c.text, 1), c.printable) << c.text;
  }
}

TEST(SafeText, ShowAndCheckKeepEveryInstanceOnOneLine) {
  const std::string file = TORVEBOM_TEST_DATA "/host/control_characters.xml";
  Outcome show = Ebom({"show", file});
  ASSERT_EQ(show.code, 0) << show.err;
  EXPECT_EQ(show.out,
            "lengths in MILLIMETER\n"
            "Hostile [Hostile] -> Hostile (hostile.asm)\n"
            "  Tab\\tLine\\nReturn\\r [T.1]  at 0, 0, 0\n"
            "  Del\\u007fCsi\\u009b31m [D.1]  at 0, 0, 0  config Next\\u0085Line\n"
            "  Line\\u2028Separator\\u2029Paragraph [L.1] -> \"Gone\\naway\" not registered  at 0, 0, 0\n");
  Outcome check = Ebom({"check", file});
  EXPECT_EQ(check.code, 1);
  EXPECT_TRUE(check.Has("  not registered: Hostile/Line\\u2028Separator\\u2029Paragraph: RefLink \"Gone\\naway\" "
                        "names no registered document or reference [L105]"))
      << check.out;
  // JSON keeps its own escaping.
  Outcome json = Ebom({"json", file});
  // Escaping the name for the terminal first would double each backslash here, and a JSON reader
  // would get a backslash and a t instead of the tab.
  EXPECT_NE(json.out.find("\"name\":\"Tab\\tLine\\nReturn\\r\""), std::string::npos);
}

TEST(SafeText, StderrLinesAreEscapedToo) {
  Outcome run = Ebom({"show", "--path", "Hostile/No\tSuch", TORVEBOM_TEST_DATA "/host/control_characters.xml"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find("Hostile/No\\tSuch"), std::string::npos) << run.err;
}

}  // namespace

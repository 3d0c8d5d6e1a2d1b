/*
 * Runs the SAX driver over files written to a scratch folder and checks the callbacks, their
 * order, the result code and the captured error messages. Apart from the test without a handler,
 * parsing goes through the fixture, which builds a new driver around the given handler and parses
 * at a chosen block size. Recorder turns callbacks into lines that can be compared as one string.
 * Several tests repeat a document at other block sizes, because reading in pieces must change
 * neither text runs nor error positions. Tables of cases cover encodings, malformed input and
 * references to outside files, and smaller handlers count, probe or throw where a recording would
 * not do.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/TORVMessages.h"
#include "platform/xmltk/TORVXMLSAXDriver.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/TestFiles.h"

namespace {

std::string Utf8(const TORVString& text) { return text.toUTF8(); }
// Keeps the raw UTF-16 units, so a test can compare them without going through the UTF-8
// conversion.
std::u16string Units(const TORVString& text) { return std::u16string(text.data(), text.length()); }

// Writes every callback as one line of text, attributes sorted by name.
class Recorder : public TORVAbstractSAXHandler {
 public:
  TORVResult StartDocument() override { return Note("start-document"); }
  TORVResult EndDocument() override { return Note("end-document"); }
  TORVResult StartElement(const TORVString& name, TORVHashMap<TORVString>& attributes) override {
    std::vector<std::pair<std::string, std::string>> sorted;
    // The expected strings must not depend on the order in which the map visits its entries, so
    // the pairs are collected first and sorted afterwards.
    attributes.ForEach([&](const TORVString& key, TORVString& value) { sorted.emplace_back(Utf8(key), Utf8(value)); });
    std::sort(sorted.begin(), sorted.end());
    std::string line = "<" + Utf8(name);
    for (const auto& attribute : sorted) line += " " + attribute.first + "=\"" + attribute.second + "\"";
    // Counted before the event is noted, so a subclass that calls this method first already sees
    // the current element in the count.
    ++starts;
    return Note(line + ">");
  }
  TORVResult EndElement(const TORVString& name) override { return Note("</" + Utf8(name) + ">"); }
  TORVResult Characters(const TORVString& text) override {
    // One entry for each call, so the size of this list shows whether a text run came whole or in
    // pieces.
    texts.push_back(Units(text));
    return Note("text:" + Utf8(text));
  }
  TORVResult IgnorableWhitespace(const TORVString& text) override { return Note("ignorable:" + Utf8(text)); }
  TORVResult ProcessingInstruction(const TORVString& target, const TORVString& data) override {
    return Note("<?" + Utf8(target) + " " + Utf8(data) + "?>");
  }
  TORVResult Comment(const TORVString& text) override { return Note("<!--" + Utf8(text) + "-->"); }
  TORVResult SkippedEntity(const TORVString& name) override { return Note("skipped:" + Utf8(name)); }
  TORVResult DocumentType(const TORVString& name, const TORVString& publicId, const TORVString& systemId) override {
    return Note("doctype:" + Utf8(name) + "|" + Utf8(publicId) + "|" + Utf8(systemId));
  }
  TORVResult Error(const TORVString&, const TORVString&, int line, int column) override {
    return Note("error " + Position(line, column));
  }
  TORVResult FatalError(const TORVString& publicId, const TORVString& systemId, int line, int column) override {
    // The system id is kept apart from the event line because it holds the path of the scratch
    // folder, which would get in the way of comparing "fatal 2:8" exactly. A public id is added
    // only when there is one, so an exact match also shows that it was empty.
    fatalSystemId = Utf8(systemId);
    return Note("fatal " + Position(line, column) + (publicId.isEmpty() ? "" : " public:" + Utf8(publicId)));
  }
  TORVResult Warning(const TORVString& publicId, const TORVString& systemId, int line, int column) override {
    return Note("warning " + Position(line, column) + " " + Utf8(publicId) + "|" + Utf8(systemId));
  }

  std::string All() const {
    std::string all;
    for (const std::string& event : events) all += event + "\n";
    return all;
  }

  std::vector<std::string> events;
  std::vector<std::u16string> texts;
  std::string fatalSystemId;
  int starts = 0;
  // Setting this to a failure makes all callbacks of the recorder fail, which is how a test checks
  // what the driver does with their results.
  TORVResult answer = TORV_S_OK;  // what every callback answers

 private:
  static std::string Position(int line, int column) { return std::to_string(line) + ":" + std::to_string(column); }
  // The event is stored before the answer is given, so a callback that answers failure still
  // appears in the record.
  TORVResult Note(std::string event) {
    events.push_back(std::move(event));
    return answer;
  }
};

// Each test gets a fresh temporary folder and a message capture.
class SAXDriver : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) { return m_folder.Write(name, bytes); }
  // Each call builds its own driver, so a test that parses several times does not carry one
  // driver's state into the next parse.
  TORVResult Parse(const std::string& path, TORVAbstractSAXHandler& handler,
                   std::size_t blockSize = TORVXMLSAXDriver::kDefaultBlockSize) {
    TORVXMLSAXDriver driver(&handler);
    driver.SetBlockSize(blockSize);
    TORVFilePath file(TORVString(path.c_str()));
    return driver.Parse(file);
  }
  // Parses `xml` and answers the callbacks, one per line.
  std::string Events(const std::string& xml, std::size_t blockSize = TORVXMLSAXDriver::kDefaultBlockSize) {
    // The result code is dropped here, so a test that cares about it calls Parse itself. A fatal
    // error still shows, as the last line of the text.
    Recorder recorder;
    Parse(Write("document.xml", xml), recorder, blockSize);
    return recorder.All();
  }
  // Messages add up over the whole test, since the capture lives as long as the fixture. A test
  // with several parses has to count from where the previous one ended.
  std::vector<std::string> Errors() const { return m_capture.Texts(TORVMessageKind::Error); }
  const std::string& Folder() const { return m_folder.Path(); }

 private:
  torvtest::ScratchFolder m_folder{"xmltk"};
  torvtest::MessageCapture m_capture;
};

// An empty tag such as <Child/> gives a start and an end like any other element. The line ends
// after the declaration and after the root leave no text event.
TEST_F(SAXDriver, DeliversTheDocumentInOrder) {
  Recorder recorder;
  std::string path = Write("order.xml",
                           "<?xml version=\"1.0\"?>\n"
                           "<E-BOM><Document Name=\"Plate\"><Child/></Document><Reference/></E-BOM>\n");
  EXPECT_EQ(Parse(path, recorder).GetCode(), TORV_S_OK);
  EXPECT_EQ(recorder.All(),
            "start-document\n"
            "<E-BOM>\n"
            "<Document Name=\"Plate\">\n"
            "<Child>\n"
            "</Child>\n"
            "</Document>\n"
            "<Reference>\n"
            "</Reference>\n"
            "</E-BOM>\n"
            "end-document\n");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SAXDriver, AttributesAreTheTagsWithReferencesReplaced) {
  std::string many = "<r>";
  many += "<wide";
  // Twenty attributes on one element, one of them a7, come just before an element whose only
  // attribute is a7 with another value. Anything left over in the map would show in the second
  // element.
  for (int i = 0; i < 20; ++i) many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  many += "/><narrow a7=\"seven\"/>";
  // The sample mixes predefined entities, a decimal and a hexadecimal reference, a referenced tab,
  // a literal tab and line end, and an empty value, which must still be delivered as an attribute.
  many += "<e Name=\"x &amp; &lt;y&gt; &#233;&#x20AC;\" Tab=\"a&#9;b\" Spaced=\"a\tb\nc\" Empty=\"\"/>";
  many += "<E Name='single \"quoted\"'/></r>";
  std::string events = Events(many);
  // The map reused for every element holds only the element's own attributes.
  EXPECT_NE(events.find("<narrow a7=\"seven\">\n"), std::string::npos) << events;
  // The names are sorted as strings, so a10 follows a1 and comes before a2.
  EXPECT_NE(events.find("<wide a0=\"0\" a1=\"1\" a10=\"10\""), std::string::npos) << events;
  EXPECT_NE(events.find("a19=\"19\""), std::string::npos) << events;
  // Literal tabs and line ends in a value become spaces; a character reference stays.
  EXPECT_NE(events.find("<e Empty=\"\" Name=\"x & <y> \xC3\xA9\xE2\x82\xAC\" Spaced=\"a b c\" Tab=\"a\tb\">"),
            std::string::npos)
      << events;
  // Recorder does not escape values, so the inner double quotes appear as they are between the
  // outer ones.
  EXPECT_NE(events.find("<E Name=\"single \"quoted\"\">"), std::string::npos) << events;
}

TEST_F(SAXDriver, AttributeNamesAreMatchedExactly) {
  struct Probe : TORVAbstractSAXHandler {
    TORVResult StartElement(const TORVString&, TORVHashMap<TORVString>& attributes) override {
      TORVString value(u"untouched");
      found = attributes.Get(TORVString(u"Name"), value);
      lower = attributes.Get(TORVString(u"name"), value);
      count = attributes.GetCount();
      return TORV_S_OK;
    }
    // Each field starts at a value the test does not accept, so the checks fail if the callback is
    // never made.
    bool found = false, lower = true;
    int count = -1;
  } probe;
  EXPECT_EQ(Parse(Write("case.xml", "<Child NAME=\"a\" Name=\"b\"/>"), probe).GetCode(), TORV_S_OK);
  EXPECT_TRUE(probe.found);
  EXPECT_FALSE(probe.lower);
  EXPECT_EQ(probe.count, 2);
}

// Names are decoded once and found again by their bytes: names that share their first
// bytes, names longer than any kept, names of one or two bytes, names of other scripts
// and more names than are kept must each come back exactly, at their start and end.
TEST_F(SAXDriver, EveryNameComesBackExactly) {
  std::vector<std::string> names;
  for (int i = 0; i < 150; ++i) {
    // Three prefixes take turns, followed by 0 to 44 letters and the index, which keeps the names
    // distinct. Index 1 gives "Vx1", three bytes; index 132 gives 20 + 42 + 3 = 65 bytes, the
    // longest.
    std::string name = (i % 3 == 0) ? "UserDefinedAttribute" : (i % 3 == 1) ? "V" : "\xC3\x98";
    name += std::string(static_cast<std::size_t>(i % 45), 'x') + std::to_string(i);
    names.push_back(name);
  }
  // Names of one or two bytes, two of them sharing a slot of the table they are kept in.
  for (const char* name : {"a", "b", "V1", "U8", "T3", "\xC3\x98", "Id", "I", "x"}) names.push_back(name);
  std::string xml = "<r>";
  std::string expected = "start-document\n<r>\n";
  // The first round meets the names for the first time and the second has to find them again with
  // the same result.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& element = names[i];
      // There are 159 names, and 7 shares no factor with 159, so each name serves exactly once a
      // round as an attribute. Element 0 carries name 3, element 1 carries name 10. Changing the
      // number of names to a multiple of 7 would break this.
      const std::string& attribute = names[(i * 7 + 3) % names.size()];
      xml += "<" + element + " " + attribute + "=\"" + element + "\"/>";
      expected += "<" + element + " " + attribute + "=\"" + element + "\">\n</" + element + ">\n";
    }
  }
  xml += "</r>";
  expected += "</r>\nend-document\n";
  EXPECT_EQ(Events(xml), expected);
  // Blocks of three bytes cut nearly all of these names in the middle, and the result must still
  // be the same.
  EXPECT_EQ(Events(xml, 3), expected);
}

// The start tag must come out as a bare <r>, without the default that the ATTLIST declares. The
// text of &who; joins the run around it, while the markup inside &tag; becomes real element
// callbacks and so splits the text.
TEST_F(SAXDriver, AnInternalSubsetOnlyReplacesEntities) {
  std::string events = Events(
      "<!DOCTYPE r [\n"
      "  <!ENTITY who \"world\">\n"
      "  <!ENTITY tag \"<b>bold</b>\">\n"
      "  <!ATTLIST r Default CDATA \"from the DTD\">\n"
      "]>\n"
      "<r>hello &who;! &tag; done</r>\n");
  EXPECT_EQ(events,
            "start-document\n"
            "doctype:r||\n"
            "<r>\n"
            "text:hello world! \n"
            "<b>\n"
            "text:bold\n"
            "</b>\n"
            "text: done\n"
            "</r>\n"
            "end-document\n");
}

TEST_F(SAXDriver, TextLongerThanABlockComesInOneCall) {
  // The text is longer than one block by at least 5000 characters, so it cannot arrive in a single
  // read and the driver has to gather the pieces.
  std::string text;
  while (text.size() < TORVXMLSAXDriver::kDefaultBlockSize + 5000) text += "0123456789 ";
  Recorder recorder;
  EXPECT_EQ(Parse(Write("long.xml", "<V1>" + text + "</V1>"), recorder).GetCode(), TORV_S_OK);
  // An assertion that ends the test, because the next line reads the first entry.
  ASSERT_EQ(recorder.texts.size(), 1u);
  // The text is plain ASCII, so each byte widens to exactly one UTF-16 unit.
  EXPECT_EQ(recorder.texts[0], std::u16string(text.begin(), text.end()));
}

// Text with every kind of piece expat splits a run into: entity and character
// references, CDATA, multi-byte characters, line ends, numbers a reader scans.
const char* const kMixedContent =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Position>\n"
    "  <V1>12.5</V1><V2>-3.25e2</V2>\n"
    "  <T1>a &amp; b &#x20AC; <![CDATA[<raw> & ]]> \xC3\x98\xF0\x9F\x98\x80 end</T1>\n"
    "  <T2 Name=\"\xC3\x98ne &amp; two\">line one\r\nline two</T2>\n"
    "</Position>\n";

// The parse at the default size is the reference. It is first checked for the decisive runs, so
// that the loop does not merely compare equal but wrong results.
TEST_F(SAXDriver, BlockBoundariesDoNotChangeWhatTheHandlerSees) {
  const std::string expected = Events(kMixedContent);
  EXPECT_NE(expected.find("text:12.5\n"), std::string::npos) << expected;
  EXPECT_NE(expected.find("text:-3.25e2\n"), std::string::npos) << expected;
  // The two spaces after the ampersand are both real: one ends the CDATA section and the other
  // follows it.
  EXPECT_NE(expected.find("text:a & b \xE2\x82\xAC <raw> &  \xC3\x98\xF0\x9F\x98\x80 end\n"), std::string::npos)
      << expected;
  // The carriage return and line feed in the source come out as one line feed, also when a block
  // ends between them.
  EXPECT_NE(expected.find("text:line one\nline two\n"), std::string::npos) << expected;
  // Size 1 cuts through each multi-byte character, reference and CDATA marker; the odd sizes move
  // the cuts around; 4093 takes the whole document in one block.
  for (std::size_t block : {1u, 2u, 3u, 5u, 7u, 13u, 64u, 100u, 4093u}) {
    EXPECT_EQ(Events(kMixedContent, block), expected) << "block size " << block;
  }
}

// Text held back for joining has to go out before the comment or instruction that follows it, or
// the order would change. The block size of 1 shows that these events end a run, while block ends
// do not.
TEST_F(SAXDriver, ATextRunEndsAtCommentsAndInstructions) {
  EXPECT_EQ(Events("<a>x<!--note-->y<?pi some data?>z</a>", 1),
            "start-document\n"
            "<a>\n"
            "text:x\n"
            "<!--note-->\n"
            "text:y\n"
            "<?pi some data?>\n"
            "text:z\n"
            "</a>\n"
            "end-document\n");
}

// Line ends before and after the root are dropped, but the comments there are delivered. White
// space between child elements arrives as ordinary characters, not as ignorable white space, and
// the last line feed of each text line below is the recorder's own.
TEST_F(SAXDriver, OnlyTextInsideTheRootIsDelivered) {
  EXPECT_EQ(Events("\n<!--before-->\n<r>\n  <c/>\n</r>\n\n<!--after-->\n"),
            "start-document\n"
            "<!--before-->\n"
            "<r>\n"
            "text:\n  \n"
            "<c>\n"
            "</c>\n"
            "text:\n\n"
            "</r>\n"
            "<!--after-->\n"
            "end-document\n");
}

std::string Utf16(const std::u16string& units, bool bigEndian) {
  std::string bytes;
  // Each unit is written by itself, a surrogate pair as two units. U+00D8 becomes the bytes 00 D8
  // in big-endian order and D8 00 in little-endian order. No byte order mark is added; the table
  // puts it in front.
  for (char16_t unit : units) {
    char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

struct EncodingCase {
  // The label becomes part of the test's name, so labels in a table must differ and use only
  // letters, digits and underscores.
  const char* label;
  std::string bytes;
};

// GoogleTest finds this by argument lookup and prints the label instead of the bytes of the whole
// structure.
void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.label; }

class SAXDriverEncoding : public SAXDriver, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(SAXDriverEncoding, GivesTheSameUnits) {
  // Only the start of an element is replaced; texts are still gathered by Recorder. The member
  // names are reached through this, because the parameter of the same name hides one of them.
  struct Probe : Recorder {
    TORVResult StartElement(const TORVString& name, TORVHashMap<TORVString>& attributes) override {
      this->name = Units(name);
      TORVString value;
      attributes.Get(TORVString(u"N\u00E4me"), value);
      this->value = Units(value);
      return TORV_S_OK;
    }
    std::u16string name, value;
  } probe;
  for (std::size_t block : {TORVXMLSAXDriver::kDefaultBlockSize, std::size_t{1}}) {
    // The probe serves both block sizes, so the texts of the first parse must go before the second
    // is counted.
    probe.texts.clear();
    ASSERT_EQ(Parse(Write("encoded.xml", GetParam().bytes), probe, block).GetCode(), TORV_S_OK) << block;
    EXPECT_EQ(probe.name, u"\u00D8");
    EXPECT_EQ(probe.value, u"\u20AC\U0001F600");
    ASSERT_EQ(probe.texts.size(), 1u);
    // The emoji lies outside the basic plane and takes two units, so this text has five units
    // although it has four characters.
    EXPECT_EQ(probe.texts[0], u"x\u00E9\U0001F600y");
  }
}

const std::u16string kUtf16Document =
    u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><\u00D8 N\u00E4me=\"\u20AC\U0001F600\">x\u00E9\U0001F600y</\u00D8>";

// All rows hold the same element, attribute and text. The UTF-16 rows share one declaration and
// differ only in the mark and the byte order. Latin-1 has no euro sign or emoji, so that row
// writes them as character references, while its other letters are single bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, SAXDriverEncoding,
    ::testing::Values(
        EncodingCase{"utf8_without_mark", "<\xC3\x98 N\xC3\xA4me=\"\xE2\x82\xAC\xF0\x9F\x98\x80\">x\xC3\xA9\xF0\x9F\x98"
                                          "\x80y</\xC3\x98>"},
        EncodingCase{"utf8_with_mark", "\xEF\xBB\xBF<\xC3\x98 N\xC3\xA4me=\"\xE2\x82\xAC\xF0\x9F\x98\x80\">x\xC3\xA9"
                                       "\xF0\x9F\x98\x80y</\xC3\x98>"},
        EncodingCase{"utf16_little_endian", "\xFF\xFE" + Utf16(kUtf16Document, false)},
        EncodingCase{"utf16_big_endian", "\xFE\xFF" + Utf16(kUtf16Document, true)},
        EncodingCase{"latin1_declared",
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><\xD8 N\xE4me=\"&#x20AC;&#x1F600;\">x\xE9&#x1F600;y"
                     "</\xD8>"}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.label); });

struct MalformedCase {
  const char* label;
  std::string xml;
  // Line and column both count from 1: an error at the very start of a file is 1:1.
  int line;
  int column;
  const char* reason;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.label; }

class SAXDriverMalformed : public SAXDriver, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(SAXDriverMalformed, ReportsTheFatalErrorWhereItIs) {
  const MalformedCase& c = GetParam();
  std::string path = Write("broken.xml", c.xml);
  std::string position = std::to_string(c.line) + ":" + std::to_string(c.column);
  // The position must be that of the whole file, whatever block the error falls into, so it is
  // checked with blocks of one and four bytes as well.
  for (std::size_t block : {TORVXMLSAXDriver::kDefaultBlockSize, std::size_t{1}, std::size_t{4}}) {
    Recorder recorder;
    EXPECT_EQ(Parse(path, recorder, block).GetCode(), TORV_E_NOTDONE);
    // Guards the calls to front and back, which need at least one event.
    ASSERT_FALSE(recorder.events.empty());
    // Even an empty file starts the document, since it could be opened; the failure then comes
    // from the parser as a fatal error.
    EXPECT_EQ(recorder.events.front(), "start-document");
    EXPECT_EQ(recorder.events.back(), "fatal " + position) << "block size " << block << "\n" << recorder.All();
    EXPECT_EQ(recorder.All().find("end-document"), std::string::npos);
    EXPECT_EQ(recorder.fatalSystemId, path);
  }
  // One message for each of the three parses. The checks below read the first, from the parse with
  // the default block size.
  ASSERT_EQ(Errors().size(), 3u);
  const std::string message = Errors()[0];
  EXPECT_NE(message.find(path), std::string::npos) << message;
  EXPECT_NE(message.find("line " + std::to_string(c.line) + ", column " + std::to_string(c.column)),
            std::string::npos)
      << message;
  EXPECT_NE(message.find(c.reason), std::string::npos) << message;
}

// The column is where the parser stopped, which need not be the start of the tag. In "  <b></c>"
// the end tag opens at column 6, but the mismatch is reported at its name, column 8. A file that
// ends inside a tag is reported at the start of that tag, and one with an open element at its very
// end.
INSTANTIATE_TEST_SUITE_P(
    Table, SAXDriverMalformed,
    ::testing::Values(
        MalformedCase{"unclosed_element", "<a>\n  <b></b>\n", 3, 1, "no element found"},
        MalformedCase{"ends_inside_a_tag", "<a>\n<b Name=\"x\"", 2, 1, "unclosed token"},
        MalformedCase{"mismatched_tag", "<a>\n  <b></c>\n</a>\n", 2, 8, "mismatched tag"},
        MalformedCase{"control_character", "<a>\n  text\x01</a>", 2, 7, "not well-formed"},
        MalformedCase{"invalid_utf8", "<a>ok \xFF</a>", 1, 7, "not well-formed"},
        MalformedCase{"duplicate_attribute", "<a x=\"1\" x=\"2\"/>", 1, 10, "duplicate attribute"},
        MalformedCase{"second_root", "<a/>\n<b/>", 2, 1, "junk after document element"},
        MalformedCase{"undefined_entity", "<a>&nope;</a>", 1, 4, "undefined entity"},
        MalformedCase{"empty_file", "", 1, 1, "no element found"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.label); });

// The elements still open at the error get no end callbacks. The end tag starts at column 11 and
// its name, which does not match, at column 13.
TEST_F(SAXDriver, TextBeforeAnErrorIsDeliveredFirst) {
  EXPECT_EQ(Events("<a>12.5<b></a>"),
            "start-document\n"
            "<a>\n"
            "text:12.5\n"
            "<b>\n"
            "fatal 1:13\n");
}

struct ExternalCase {
  const char* label;
  std::string xml;  // "SECRET" stands for the path of a file that exists
  const char* seen;  // a callback that must be among those given
  // Whether the parse must succeed; a reference that is merely not followed is no failure.
  bool wellFormed;
};

void PrintTo(const ExternalCase& c, std::ostream* out) { *out << c.label; }

class SAXDriverExternal : public SAXDriver, public ::testing::WithParamInterface<ExternalCase> {};

TEST_P(SAXDriverExternal, NothingOutsideTheFileIsRead) {
  const ExternalCase& c = GetParam();
  std::string secret = Write("secret.dtd",
                             "<!ENTITY leak \"LEAKED-DTD-TEXT\">\n"
                             "<!ATTLIST r Stolen CDATA \"LEAKED-DEFAULT\">\n");
  Write("secret.txt", "LEAKED-FILE-TEXT");
  std::string xml = c.xml;
  // Replaces the six letters with the path stem of the two files written above, so "SECRET.txt"
  // names a file that can really be read. The lower-case stem does not match the search, so
  // starting again from the front comes to an end.
  for (std::size_t at = xml.find("SECRET"); at != std::string::npos; at = xml.find("SECRET"))
    xml.replace(at, 6, Folder() + "/secret");
  Recorder recorder;
  TORVResult result = Parse(Write("outer.xml", xml), recorder);
  EXPECT_EQ(result.IsSuccess(), c.wellFormed) << recorder.All();
  // The entity, the default attribute and the text file all contain this word, so one search
  // covers each way their content could get into the events.
  EXPECT_EQ(recorder.All().find("LEAKED"), std::string::npos) << recorder.All();
  std::string seen = c.seen;
  for (std::size_t at = seen.find("SECRET"); at != std::string::npos; at = seen.find("SECRET"))
    seen.replace(at, 6, Folder() + "/secret");
  EXPECT_NE(recorder.All().find(seen), std::string::npos) << recorder.All();
}

// A reference to an external entity in content gives a warning with its position and ids, and
// splits the text around it: in "<r>before &ext;" the ampersand is at column 11. If the
// declaration may lie in a DTD that was not read, the name is reported as skipped, not as
// undefined. Inside an attribute value an external entity is an error in XML itself.
INSTANTIATE_TEST_SUITE_P(
    Table, SAXDriverExternal,
    ::testing::Values(
        ExternalCase{"general_entity_in_content",
                     "<!DOCTYPE r [<!ENTITY ext SYSTEM \"SECRET.txt\">]>\n<r>before &ext; after</r>",
                     "text:before \nwarning 2:11 |SECRET.txt\ntext: after\n", true},
        ExternalCase{"public_entity", "<!DOCTYPE r [<!ENTITY ext PUBLIC \"-//Probe//X\" \"SECRET.txt\">]><r>&ext;</r>",
                     " -//Probe//X|SECRET.txt\n", true},
        ExternalCase{"network_entity", "<!DOCTYPE r [<!ENTITY ext SYSTEM \"http://127.0.0.1:9/x\">]><r>&ext;</r>",
                     "|http://127.0.0.1:9/x\n", true},
        ExternalCase{"external_dtd", "<!DOCTYPE r SYSTEM \"SECRET.dtd\">\n<r>&leak;</r>",
                     "doctype:r||SECRET.dtd\n<r>\nskipped:leak\n</r>\n", true},
        ExternalCase{"parameter_entity",
                     "<!DOCTYPE r [<!ENTITY % p SYSTEM \"SECRET.dtd\"> %p;]>\n<r>&leak;</r>",
                     "<r>\nskipped:leak\n</r>\n", true},
        ExternalCase{"entity_in_attribute", "<!DOCTYPE r [<!ENTITY ext SYSTEM \"SECRET.txt\">]><r a=\"&ext;\"/>",
                     "fatal 1:", false}),
    [](const ::testing::TestParamInfo<ExternalCase>& info) { return std::string(info.param.label); });

TEST_F(SAXDriver, AnEntityExpansionBombIsRefused) {
  std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE bomb [\n  <!ENTITY l0 \"lol\">\n";
  // Each level refers ten times to the one below, starting from three characters: level 1 gives
  // 30, level 2 gives 300 and level 10 gives 3 followed by ten zeros.
  for (int level = 1; level <= 10; ++level) {
    xml += "  <!ENTITY l" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) xml += "&l" + std::to_string(level - 1) + ";";
    xml += "\">\n";
  }
  xml += "]>\n<bomb>&l10;</bomb>\n";
  // Adds up lengths instead of keeping the text, so the test itself does not store what the
  // expansion delivers before it is refused.
  struct Counter : TORVAbstractSAXHandler {
    TORVResult Characters(const TORVString& text) override {
      units += static_cast<std::size_t>(text.length());
      return TORV_S_OK;
    }
    TORVResult FatalError(const TORVString&, const TORVString&, int, int) override {
      ++fatal;
      return TORV_S_OK;
    }
    std::size_t units = 0;
    int fatal = 0;
  } counter;
  EXPECT_EQ(Parse(Write("bomb.xml", xml), counter).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(counter.fatal, 1);
  // Expanded in full it would be 3e10 characters; the parser stops after a few MiB.
  EXPECT_LT(counter.units, std::size_t{64} << 20);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("amplification"), std::string::npos) << Errors()[0];
}

// Here not even the start of the document is reported, unlike for an empty file, which opens and
// then fails in the parser.
TEST_F(SAXDriver, AFileThatCannotBeReadMakesNoCallback) {
  struct Case {
    const char* label;
    std::string path;
  };
  // A folder is a path that exists but has no content to read, so a mere test for existence would
  // let it through.
  std::filesystem::create_directory(Folder() + "/folder.xml");
  const Case cases[] = {{"missing", Folder() + "/missing.xml"}, {"folder", Folder() + "/folder.xml"}};
  std::size_t before = 0;
  for (const Case& c : cases) {
    Recorder recorder;
    EXPECT_EQ(Parse(c.path, recorder).GetCode(), TORV_E_NOTDONE) << c.label;
    EXPECT_TRUE(recorder.events.empty()) << c.label;
    // Messages of both cases gather in the same capture, so each one must add exactly one to the
    // count before it.
    ASSERT_EQ(Errors().size(), before + 1) << c.label;
    EXPECT_NE(Errors().back().find(c.path), std::string::npos) << Errors().back();
    before = Errors().size();
  }
}

TEST_F(SAXDriver, ADriverWithoutHandlerRefusesToParse) {
  TORVXMLSAXDriver driver(nullptr);
  TORVFilePath file(TORVString(Write("fine.xml", "<a/>").c_str()));
  // The file is well formed and readable, so the missing handler is the only cause. It has its own
  // code, different from the one for files that cannot be read or parsed.
  EXPECT_EQ(driver.Parse(file).GetCode(), TORV_E_INVALIDARG);
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(SAXDriver, HandlerFailuresDoNotStopTheParse) {
  Recorder recorder;
  // All callbacks now answer failure, yet the events arrive complete and the parse succeeds. A
  // handler therefore cannot stop the driver through its result.
  recorder.answer = TORV_E_NOTDONE;
  EXPECT_EQ(Parse(Write("fine.xml", "<a><!--c--><b>t</b></a>"), recorder).GetCode(), TORV_S_OK);
  EXPECT_EQ(recorder.All(),
            "start-document\n<a>\n<!--c-->\n<b>\ntext:t\n</b>\n</a>\nend-document\n");
}

TEST_F(SAXDriver, AHandlerThatThrowsStopsTheParseWithAFailure) {
  struct Thrower : Recorder {
    TORVResult StartElement(const TORVString& name, TORVHashMap<TORVString>& attributes) override {
      // Recorder notes the element first, so the record shows the callback that threw. The throw
      // at the second start leaves <b> as the last event: no end tags, fatal error or end of
      // document follow.
      Recorder::StartElement(name, attributes);
      if (starts == 2) throw std::runtime_error("handler gave up");
      return TORV_S_OK;
    }
  } thrower;
  // The exception does not reach the caller of Parse; it comes back as a failure code and one
  // message.
  EXPECT_EQ(Parse(Write("fine.xml", "<a><b/><c/></a>"), thrower).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(thrower.All(), "start-document\n<a>\n<b>\n");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("stopped"), std::string::npos) << Errors()[0];
}

TEST_F(SAXDriver, AMillionNestedElementsParse) {
  constexpr int kDepth = 1000000;
  std::string path = Folder() + "/deep.xml";
  {
    // Written piece by piece, about 7 MB in all, and closed before the parse so that the buffered
    // end of the file is on disk.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < kDepth; ++i) std::fputs("<a>", file);
    std::fputs("x", file);
    for (int i = 0; i < kDepth; ++i) std::fputs("</a>", file);
    std::fclose(file);
  }
  // Keeps counters only, where Recorder would store two million lines. The greatest depth and the
  // number of ends must both equal the nesting, and the single text must arrive at the innermost
  // level, before any element closes.
  struct Depth : TORVAbstractSAXHandler {
    TORVResult StartElement(const TORVString&, TORVHashMap<TORVString>&) override {
      if (++depth > deepest) deepest = depth;
      return TORV_S_OK;
    }
    TORVResult EndElement(const TORVString&) override {
      --depth;
      ++ends;
      return TORV_S_OK;
    }
    TORVResult Characters(const TORVString& text) override {
      textDepth = depth;
      this->text = Units(text);
      return TORV_S_OK;
    }
    int depth = 0, deepest = 0, ends = 0, textDepth = 0;
    std::u16string text;
  } handler;
  EXPECT_EQ(Parse(path, handler).GetCode(), TORV_S_OK);
  EXPECT_EQ(handler.deepest, kDepth);
  EXPECT_EQ(handler.ends, kDepth);
  EXPECT_EQ(handler.textDepth, kDepth);
  EXPECT_EQ(handler.text, u"x");
}

}  // namespace

// The SAX driver's fast road against expat's one-thread road: for the common file it
// must give the same handler calls, texts, attribute order, lines, results and messages,
// however the file is cut into read blocks; for anything else it must leave the file to
// expat before making a single call, so that the calls and messages are expat's alone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/TORVMessages.h"
#include "platform/xmltk/TORVXMLSAXDriver.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/TestFiles.h"

namespace {

std::string Utf8(const TORVString& text) { return text.toUTF8(); }

// Every call as one line, with the driver's line while it is made. Attributes in the
// map's own order: both roads fill it in the order of the tag.
class Transcript : public TORVAbstractSAXHandler {
 public:
  TORVResult StartDocument() override { return Note("start-document"); }
  TORVResult EndDocument() override { return Note("end-document"); }
  TORVResult StartElement(const TORVString& name, TORVHashMap<TORVString>& attributes) override {
    std::string line = "<" + Utf8(name);
    attributes.ForEach([&](const TORVString& key, TORVString& value) { line += " " + Utf8(key) + "=[" + Utf8(value) + "]"; });
    return Note(line + ">");
  }
  TORVResult EndElement(const TORVString& name) override { return Note("</" + Utf8(name) + ">"); }
  TORVResult Characters(const TORVString& text) override { return Note("text:[" + Utf8(text) + "]"); }
  TORVResult ProcessingInstruction(const TORVString& target, const TORVString& data) override {
    return Note("<?" + Utf8(target) + " " + Utf8(data) + "?>");
  }
  TORVResult Comment(const TORVString& text) override { return Note("<!--" + Utf8(text) + "-->"); }
  TORVResult SkippedEntity(const TORVString& name) override { return Note("skipped:" + Utf8(name)); }
  TORVResult DocumentType(const TORVString& name, const TORVString& publicId, const TORVString& systemId) override {
    return Note("doctype:" + Utf8(name) + "|" + Utf8(publicId) + "|" + Utf8(systemId));
  }
  TORVResult FatalError(const TORVString&, const TORVString&, int line, int column) override {
    return Note("fatal " + std::to_string(line) + ":" + std::to_string(column));
  }
  TORVResult Warning(const TORVString&, const TORVString& systemId, int line, int column) override {
    return Note("warning " + std::to_string(line) + ":" + std::to_string(column) + " " + Utf8(systemId));
  }

  // What the driver's restart asks: everything forgotten.
  void BeginAgain() {
    events.clear();
    m_calls = 0;
    ++restarts;
  }

  const TORVXMLSAXDriver* driver = nullptr;
  std::string events;
  int restarts = 0;
  int throwAtCall = -1;  // the call (from 0) that throws, -1 for none
  bool throwBadAlloc = false;
  bool print = false;  // one message per call

 private:
  TORVResult Note(const std::string& event) {
    events += std::to_string(driver->GetCurrentLine()) + " " + event + "\n";
    if (print) TORVInfo::Printf("call %d at line %d\n", m_calls, driver->GetCurrentLine());
    if (m_calls++ == throwAtCall) {
      if (throwBadAlloc) throw std::bad_alloc();
      throw std::runtime_error("handler");
    }
    return TORV_S_OK;
  }
  int m_calls = 0;
};

struct Options {
  int throwAtCall = -1;
  bool badAlloc = false;
  bool restartable = false;  // the handler can begin again: the fast road reads in one pass
  bool print = false;
};

struct RoadRun {
  std::string events;
  std::uint32_t code = 0;
  std::vector<std::pair<TORVMessageKind, std::string>> messages;
  bool fast = false;
  int lineAfter = -1;
  int restarts = 0;
  int threads = 0;
};

// One environment variable set (or unset, for null) while it lives, as it was before
// afterwards.
class Setting {
 public:
  Setting(const char* name, const char* value) : m_name(name) {
    const char* before = getenv(name);
    m_had = before != nullptr;
    if (m_had) m_before = before;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Setting() {
    if (m_had)
      setenv(m_name, m_before.c_str(), 1);
    else
      unsetenv(m_name);
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  const char* m_name;
  bool m_had = false;
  std::string m_before;
};

// The fast road asked for ("fast1" or "fast2": on one thread or two), and no road of
// threads (which would keep it off).
struct FastRoadOn {
  explicit FastRoadOn(const char* fast = "fast") : road("TORVEBOM_SAX_ROAD", fast) {}
  Setting road;
  Setting threads{"TORVEBOM_READ_THREADS", nullptr};
};

// `fast` false: expat's one-thread road. `fast` true: the driver left to choose with the
// fast road allowed.
RoadRun Parse(const std::string& path, bool fast, std::size_t block, const Options& options,
              const char* fastRoad = "fast1") {
  torvtest::MessageCapture capture;
  Transcript transcript;
  transcript.throwAtCall = options.throwAtCall;
  transcript.throwBadAlloc = options.badAlloc;
  transcript.print = options.print;
  TORVXMLSAXDriver driver(&transcript);
  transcript.driver = &driver;
  driver.SetBlockSize(block);
  if (options.restartable) driver.SetRestart([&transcript] { transcript.BeginAgain(); });
  if (!fast) driver.SetReadThreads(1);
  TORVString text(path.c_str());
  TORVFilePath file(text);
  RoadRun run;
  if (fast) {
    FastRoadOn on(fastRoad);
    run.code = driver.Parse(file).GetCode();
  } else {
    run.code = driver.Parse(file).GetCode();
  }
  run.events = transcript.events;
  run.messages = capture.messages;
  run.fast = driver.GetFastRoadUsed();
  run.lineAfter = driver.GetCurrentLine();
  run.restarts = transcript.restarts;
  run.threads = driver.GetReadThreadsUsed();
  return run;
}

const std::size_t kBlocks[] = {1, 7, 4096, TORVXMLSAXDriver::kDefaultBlockSize};

// Parses on both roads with every block size, with and without a handler that can
// begin again (whose one pass runs on one thread and on two); answers whether the fast
// road read it every time.
bool ExpectSameCalls(const std::string& path, Options options = Options()) {
  bool fastEverywhere = true;
  struct Way {
    bool restartable;
    const char* road;
  };
  for (const Way way : {Way{false, "fast1"}, Way{true, "fast1"}, Way{true, "fast2"}}) {
    options.restartable = way.restartable;
    for (std::size_t block : kBlocks) {
      SCOPED_TRACE(std::string(way.restartable ? "one pass, " : "checked first, ") + way.road +
                   ", read blocks of " + std::to_string(block));
      // Expat itself reports text before an error differently with other blocks.
      const RoadRun expat = Parse(path, false, block, options);
      EXPECT_FALSE(expat.fast);
      const RoadRun fast = Parse(path, true, block, options, way.road);
      fastEverywhere = fastEverywhere && fast.fast;
      EXPECT_EQ(fast.events, expat.events);
      EXPECT_EQ(fast.code, expat.code);
      EXPECT_EQ(fast.messages, expat.messages);
      EXPECT_EQ(fast.lineAfter, 0);
      if (!way.restartable) {
        EXPECT_EQ(fast.restarts, 0);
      }
      if (fast.fast && fast.restarts == 0) {  // a restart reads on one thread
        EXPECT_EQ(fast.threads, way.restartable && std::string(way.road) == "fast2" ? 2 : 1);
      }
    }
  }
  return fastEverywhere;
}

struct Case {
  const char* label;
  std::string xml;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class FastRoadReads : public ::testing::TestWithParam<Case> {
 protected:
  torvtest::ScratchFolder folder{"xmltk-fast"};
};

// Files of the common form: the fast road reads them and gives expat's calls.
TEST_P(FastRoadReads, GivesExpatsCallsAndLines) {
  const std::string path = folder.Write("file.xml", GetParam().xml);
  EXPECT_TRUE(ExpectSameCalls(path)) << "the fast road left this file to expat";
}

INSTANTIATE_TEST_SUITE_P(
    CommonFiles, FastRoadReads,
    ::testing::Values(
        Case{"declaration and nested elements",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<E-BOM>\n  <Child Name=\"a\" Identifier=\"b\">\n"
             "    <Position><V1>1.000000000000000</V1><T3>-0.5</T3></Position>\n  </Child>\n</E-BOM>\n"},
        Case{"no declaration, empty root", "<r/>"},
        Case{"single-quoted declaration with standalone", "<?xml version='1.0' encoding='utf-8' standalone='yes' ?><r/>"},
        Case{"byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<r>x</r>"},
        Case{"attribute order and normalisation",
             "<r z=\"1\" a=\"tab\tand\nline\r\nand\rcr\" m='&amp;&lt;&gt;&quot;&apos;' q=\"&#10;&#x9;&#13;\" "
             "e=\"\"/>"},
        Case{"white space inside tags", "<r\n  a = \"1\"\r\n\tb\n=\n'2'\n\n>\n</r\n\n>\n"},
        Case{"line ends in text", "<r>one\r\ntwo\rthree\nfour\r\n\r\n<e/>\r</r>\r\n"},
        Case{"references in text", "<r>a&amp;b&lt;c&gt;d&quot;e&apos;f&#65;&#x42;&#x1F600;&#233;</r>"},
        Case{"non-ASCII text and values", "<r v=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\">\xE4\xB8\xAD\xE6\x96\x87 \xC3\xBC</r>"},
        Case{"comments everywhere", "<!-- before -->\n<r><!--in\r\nside-->text<!---->more<!-- - a-b --></r>\n<!--after-->\n"},
        Case{"text split by comments", "<r>one<!--c-->two</r>"},
        Case{"greater-than and brackets in text and values", "<r a=\"x>y]]\">a > b ]] ]>c</r>"},
        Case{"empty element spanning lines", "<r><a\nb=\"1\n2\"\n\n/></r>"},
        Case{"long text across many blocks", "<r>" + std::string(200000, 'x') + "&amp;" + std::string(70000, 'y') + "</r>"},
        Case{"long text of every kind of piece",
             "<r>" + []{ std::string t; for (int i = 0; i < 5000; ++i) t += "ab&amp;c\r\nd]]e\xC3\xA9" "f&#x1F600;\r"; return t; }() + "</r>"},
        Case{"long attribute value", "<r a=\"" + std::string(150000, 'v') + "\"/>"},
        Case{"names with punctuation", "<_r:x.y-z a.b-c:d_e=\"1\" _=\"2\"><Z9/></_r:x.y-z>"},
        Case{"white space after the root", "<r/>\n\n \t\r\n"},
        Case{"delete character", "<r a=\"\x7F\">\x7F</r>"}));

class FastRoadLeavesToExpat : public FastRoadReads {};

// Anything else goes to expat from the start: the calls, lines, result and messages
// are expat's, and nothing from the fast road's attempt reaches the handler or the
// messages.
TEST_P(FastRoadLeavesToExpat, WithoutACallOfItsOwn) {
  const std::string path = folder.Write("file.xml", GetParam().xml);
  EXPECT_FALSE(ExpectSameCalls(path)) << "the fast road read a file that is expat's";
}

INSTANTIATE_TEST_SUITE_P(
    OtherFiles, FastRoadLeavesToExpat,
    ::testing::Values(
        Case{"a DOCTYPE", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"},
        Case{"an external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"e.xml\">]><r>&e;</r>"},
        Case{"an undeclared entity", "<r>&nbsp;</r>"},
        Case{"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>"},
        Case{"UTF-16", std::string("\xFF\xFE<\0r\0/\0>\0", 10)},
        Case{"a CDATA section", "<r><![CDATA[x]]></r>"},
        Case{"a processing instruction", "<?pi data?><r/>"},
        Case{"version 1.1", "<?xml version=\"1.1\"?><r/>"},
        Case{"a declaration not at the start", "\n<?xml version=\"1.0\"?><r/>"},
        Case{"mismatched tags", "<r>\n  <a>\n  </b>\n</r>\n"},
        Case{"truncated", "<r>\n  <a x=\"1\">text"},
        Case{"truncated in a tag", "<r>\n  <a x=\"1"},
        Case{"a repeated attribute", "<r a=\"1\" a=\"2\"/>"},
        Case{"attributes without space between", "<r a=\"1\"b=\"2\"/>"},
        Case{"junk after the root", "<r/>junk"},
        Case{"a second root", "<r/><s/>"},
        Case{"text before the root", "x<r/>"},
        Case{"no root", "<!-- nothing -->\n"},
        Case{"an empty file", ""},
        Case{"]]> in text", "<r>a]]>b</r>"},
        Case{"less-than in a value", "<r a=\"<\"/>"},
        Case{"an ampersand alone", "<r>a & b</r>"},
        Case{"a character reference to nothing allowed", "<r>&#0;</r>"},
        Case{"a character reference beyond Unicode", "<r>&#x110000;</r>"},
        Case{"a character reference to a surrogate", "<r a=\"&#xD800;\"/>"},
        Case{"an uppercase X in a reference", "<r>&#X41;</r>"},
        Case{"a control character", "<r>\x01</r>"},
        Case{"an invalid UTF-8 byte", "<r>\xC3(</r>"},
        Case{"an encoded surrogate", "<r>\xED\xA0\x80</r>"},
        Case{"U+FFFF", "<r>\xEF\xBF\xBF</r>"},
        Case{"a non-ASCII name", "<r\xC3\xA9/>"},
        Case{"-- in a comment", "<r><!-- a -- b --></r>"},
        Case{"a comment ending in --->", "<r><!-- a ---></r>"},
        Case{"an unclosed comment", "<r><!-- a </r>"}));

TEST(FastRoad, IsNotTriedWhenARoadOfThreadsIsAsked) {
  torvtest::ScratchFolder folder{"xmltk-fast"};
  const std::string path = folder.Write("file.xml", "<r/>");
  for (int threads : {1, 2}) {
    FastRoadOn on;
    Transcript transcript;
    TORVXMLSAXDriver driver(&transcript);
    transcript.driver = &driver;
    driver.SetReadThreads(threads);
    TORVString text(path.c_str());
    TORVFilePath file(text);
    EXPECT_EQ(driver.Parse(file).GetCode(), TORV_S_OK);
    EXPECT_FALSE(driver.GetFastRoadUsed());
    EXPECT_EQ(driver.GetReadThreadsUsed(), threads);
  }
}

// A handler that throws stops the parse with the same message on both roads, at
// every call of the file in turn.
TEST(FastRoad, StopsWhereExpatsRoadStopsWhenTheHandlerThrows) {
  torvtest::ScratchFolder folder{"xmltk-fast"};
  const std::string path = folder.Write("file.xml", "<?xml version=\"1.0\"?>\n<r a=\"1\">\n  t<e/><!--c-->\n</r>\n");
  for (int call = 0; call < 9; ++call) {
    SCOPED_TRACE("throwing at call " + std::to_string(call));
    Options options;
    options.throwAtCall = call;
    EXPECT_TRUE(ExpectSameCalls(path, options));
    options.badAlloc = true;
    EXPECT_TRUE(ExpectSameCalls(path, options));
  }
}

// A fault at the very end (here the last end tag) is found before any call: the
// handler sees expat's calls once, with expat's fatal error, and no call or message of
// the abandoned attempt.
TEST(FastRoad, LeavesAFileBadAtItsEndToExpatFromTheStart) {
  torvtest::ScratchFolder folder{"xmltk-fast"};
  std::string xml = "<r>\n";
  for (int i = 0; i < 5000; ++i) xml += "  <c n=\"" + std::to_string(i) + "\"/>\n";
  xml += "</q>\n";
  const std::string path = folder.Write("file.xml", xml);
  EXPECT_FALSE(ExpectSameCalls(path));
  const RoadRun run = Parse(path, true, TORVXMLSAXDriver::kDefaultBlockSize, Options());
  std::size_t children = 0;
  for (std::size_t at = run.events.find(" <c n="); at != std::string::npos; at = run.events.find(" <c n=", at + 1))
    ++children;
  EXPECT_EQ(children, 5000u);
  EXPECT_EQ(run.events.find("start-document"), run.events.rfind("start-document"));
  EXPECT_NE(run.events.find("5002 fatal 5002:3\n"), std::string::npos) << run.events.substr(run.events.size() - 200);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].second.find("is not well-formed at line 5002, column 3: mismatched tag"),
            run.messages[0].second.find("is not well-formed"));
}

// A handler that prints while it is called: on the one pass its messages are held
// until the end and come out once, in order, as expat's road gives them; an attempt
// that is abandoned leaves none behind.
TEST(FastRoad, HoldsBackTheMessagesOfAnAttemptItAbandons) {
  torvtest::ScratchFolder folder{"xmltk-fast"};
  Options options;
  options.print = true;
  const std::string good = folder.Write("good.xml", "<r>\n  <a x=\"1\"/>\n  <b>t</b>\n</r>\n");
  EXPECT_TRUE(ExpectSameCalls(good, options));
  // Read by the fast road until the processing instruction, then by expat from the start.
  const std::string late = folder.Write("late.xml", "<r>\n  <a x=\"1\"/>\n  <b>t</b>\n  <?pi x?>\n</r>\n");
  EXPECT_FALSE(ExpectSameCalls(late, options));
  options.restartable = true;
  const RoadRun run = Parse(late, true, TORVXMLSAXDriver::kDefaultBlockSize, options);
  EXPECT_EQ(run.restarts, 1);
  EXPECT_EQ(run.messages, Parse(late, false, TORVXMLSAXDriver::kDefaultBlockSize, options).messages);
  EXPECT_NE(run.events.find("<?pi x?>"), std::string::npos);
}

// More messages than the one pass holds back: it gives up, the handler begins again,
// and the file is checked whole before the calls are made once more.
TEST(FastRoad, ChecksFirstWhenTheHandlerPrintsTooMuchToHold) {
  torvtest::ScratchFolder folder{"xmltk-fast"};
  std::string xml = "<r>";
  for (int i = 0; i < 400; ++i) xml += "<c/>";
  const std::string good = folder.Write("good.xml", xml + "</r>");
  const std::string bad = folder.Write("bad.xml", xml + "</q>");
  Options options;
  options.print = true;
  options.restartable = true;
  const RoadRun read = Parse(good, true, TORVXMLSAXDriver::kDefaultBlockSize, options);
  EXPECT_TRUE(read.fast);
  EXPECT_EQ(read.restarts, 1);
  EXPECT_EQ(read.messages, Parse(good, false, TORVXMLSAXDriver::kDefaultBlockSize, options).messages);
  EXPECT_TRUE(ExpectSameCalls(good, options));
  EXPECT_FALSE(ExpectSameCalls(bad, options));
}

// The process's sink for messages from several threads at once.
class LockedCapture : public TORVMessageSink {
 public:
  LockedCapture() : m_previous(TORVMessages::SetSink(this)) {}
  ~LockedCapture() override { TORVMessages::SetSink(m_previous); }
  LockedCapture(const LockedCapture&) = delete;
  LockedCapture& operator=(const LockedCapture&) = delete;
  void Receive(TORVMessageKind, const char* text) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts.emplace_back(text);
  }
  int Count(const std::string& part) const {
    int count = 0;
    for (const std::string& text : m_texts) count += text.find(part) != std::string::npos ? 1 : 0;
    return count;
  }

 private:
  TORVMessageSink* m_previous;
  std::mutex m_mutex;
  std::vector<std::string> m_texts;
};

// Two parses on two threads at once, each holding back what its handler prints: each
// thread's messages come out once, none is lost or taken by the other.
TEST(FastRoad, HoldsBackEachThreadsMessagesApart) {
  torvtest::ScratchFolder folder{"xmltk-fast"};
  std::string xml = "<r>";
  for (int i = 0; i < 100; ++i) xml += "<c/>";
  const std::string good = folder.Write("good.xml", xml + "</r>");
  const std::string late = folder.Write("late.xml", xml + "<?pi?></r>");
  LockedCapture capture;
  FastRoadOn on("fast1");  // before the threads: the environment is not changed while they read it
  auto parse = [](const std::string& path, int& restarts) {
    for (int round = 0; round < 20; ++round) {
      Transcript transcript;
      transcript.print = true;
      TORVXMLSAXDriver driver(&transcript);
      transcript.driver = &driver;
      driver.SetRestart([&transcript] { transcript.BeginAgain(); });
      TORVString text(path.c_str());
      TORVFilePath file(text);
      EXPECT_EQ(driver.Parse(file).GetCode(), TORV_S_OK);
      restarts += transcript.restarts;
    }
  };
  int goodRestarts = 0;
  int lateRestarts = 0;
  {
    std::thread first([&] { parse(good, goodRestarts); });
    std::thread second([&] { parse(late, lateRestarts); });
    first.join();
    second.join();
  }
  EXPECT_EQ(goodRestarts, 0);
  EXPECT_EQ(lateRestarts, 20);
  // Each parse prints one message per call: start, 101 elements opened and closed,
  // end; the late file's processing instruction adds one call on expat's road.
  EXPECT_EQ(capture.Count("call "), 20 * (2 + 202) + 20 * (2 + 202 + 1));
  EXPECT_EQ(capture.Count("call 0 at line"), 40);
}

}  // namespace

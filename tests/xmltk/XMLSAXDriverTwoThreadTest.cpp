// The two-thread road of the SAX driver against the one-thread road: the same handler
// calls in the same order, with the same texts, lines, results and messages, however
// the queue between the threads is cut into blocks, and the parsing thread stopped and
// joined on every way out.
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/TORVMemoryManager.h"
#include "platform/xmltk/TORVXMLSAXDriver.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/TestFiles.h"

namespace {

std::string Utf8(const TORVString& text) { return text.toUTF8(); }

// Every callback as one line, with the line the driver reports while it is made.
class LineRecorder : public TORVAbstractSAXHandler {
 public:
  // Each callback returns the result of Note, which is always TORV_S_OK, so a plain recorder never
  // stops a parse; in these tests only a throw from After does.
  TORVResult StartDocument() override { return Note("start-document"); }
  TORVResult EndDocument() override { return Note("end-document"); }
  TORVResult StartElement(const TORVString& name, TORVHashMap<TORVString>& attributes) override {
    // The hash map promises no iteration order, so the attributes are sorted by name before they
    // are joined. Without this, two roads making the same call could record different text and
    // fail the comparison.
    std::vector<std::pair<std::string, std::string>> sorted;
    attributes.ForEach([&](const TORVString& key, TORVString& value) { sorted.emplace_back(Utf8(key), Utf8(value)); });
    std::sort(sorted.begin(), sorted.end());
    std::string line = "<" + Utf8(name);
    for (const auto& attribute : sorted) line += " " + attribute.first + "=\"" + attribute.second + "\"";
    return Note(line + ">");
  }
  TORVResult EndElement(const TORVString& name) override { return Note("</" + Utf8(name) + ">"); }
  TORVResult Characters(const TORVString& text) override { return Note("text:" + Utf8(text)); }
  TORVResult ProcessingInstruction(const TORVString& target, const TORVString& data) override {
    return Note("<?" + Utf8(target) + " " + Utf8(data) + "?>");
  }
  TORVResult Comment(const TORVString& text) override { return Note("<!--" + Utf8(text) + "-->"); }
  TORVResult SkippedEntity(const TORVString& name) override { return Note("skipped:" + Utf8(name)); }
  TORVResult DocumentType(const TORVString& name, const TORVString& publicId, const TORVString& systemId) override {
    return Note("doctype:" + Utf8(name) + "|" + Utf8(publicId) + "|" + Utf8(systemId));
  }
  TORVResult FatalError(const TORVString& publicId, const TORVString& systemId, int line, int column) override {
    return Note("fatal " + Position(line, column) + " " + Utf8(publicId) + "|" + Utf8(systemId));
  }
  TORVResult Warning(const TORVString& publicId, const TORVString& systemId, int line, int column) override {
    return Note("warning " + Position(line, column) + " " + Utf8(publicId) + "|" + Utf8(systemId));
  }

  // Must be set before the parse starts, because Note asks it for the current line without a null
  // check. Parse points it at its own local driver, so no callback may be made on the recorder
  // once Parse has returned.
  const TORVXMLSAXDriver* driver = nullptr;
  std::string events;
  // Counts the call being made as well: Note raises it before After runs, so the first callback
  // sees 1.
  int calls = 0;

 protected:
  // Hook for subclasses that want to act during a callback; it may throw.
  virtual void After(const std::string& /*event*/) {}

 private:
  static std::string Position(int line, int column) { return std::to_string(line) + ":" + std::to_string(column); }
  // The event is stored and counted before After runs. A callback that throws is therefore still
  // in the record, and the comparison between roads covers the very call that ended the parse.
  TORVResult Note(const std::string& event) {
    events += std::to_string(driver->GetCurrentLine()) + " " + event + "\n";
    ++calls;
    After(event);
    return TORV_S_OK;
  }
};

// What one parse gave: the calls, the result and the messages.
// Failure injection off again however the test ends.
struct FailAfter {
  // A count of -1 means no injected failure, which is also what the destructor sets. Copying is
  // deleted because a second destructor would switch the injection off early.
  explicit FailAfter(long count) { TORVMemoryManager::SetFailAfter(count); }
  FailAfter(const FailAfter&) = delete;
  FailAfter& operator=(const FailAfter&) = delete;
  ~FailAfter() { TORVMemoryManager::SetFailAfter(-1); }
};

// Plain values copied out of one parse, so they outlive the driver and the message capture. The -1
// in lineAfter can't be mistaken for the 0 that the tests expect after a parse.
struct ParseRun {
  std::string events;
  std::uint32_t code = TORV_S_OK;
  std::vector<std::string> errors;
  int threadsUsed = 0;
  int lineAfter = -1;
};

// One way of running the driver: the thread count to ask for, the bytes per file read and the size
// of a queue block. The label only serves failure messages.
struct Road {
  const char* label;
  int threads;
  std::size_t fileBlock;
  std::size_t queueBlock;
};

// The one-thread road first: what every other road must give.
const Road kRoads[] = {
    {"one thread", 1, TORVXMLSAXDriver::kDefaultBlockSize, TORVXMLSAXDriver::kDefaultQueueBlockSize},
    {"two threads", 2, TORVXMLSAXDriver::kDefaultBlockSize, TORVXMLSAXDriver::kDefaultQueueBlockSize},
    {"two threads, tiny queue blocks", 2, TORVXMLSAXDriver::kDefaultBlockSize, 16},
    {"two threads, small queue blocks, 7-byte reads", 2, 7, 100},
    {"one thread, 7-byte reads", 1, 7, TORVXMLSAXDriver::kDefaultQueueBlockSize},
};

class SAXDriverTwoThreads : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) { return m_folder.Write(name, bytes); }
  const std::string& Folder() const { return m_folder.Path(); }

  // With `failAfter` 0 or more, allocations fail after that many while Parse runs.
  ParseRun Parse(const std::string& path, LineRecorder& recorder, const Road& road, long failAfter = -1) {
    torvtest::MessageCapture capture;
    TORVXMLSAXDriver driver(&recorder);
    driver.SetReadThreads(road.threads);
    driver.SetBlockSize(road.fileBlock);
    driver.SetQueueBlockSize(road.queueBlock);
    recorder.driver = &driver;
    TORVFilePath file(TORVString(path.c_str()));
    ParseRun run;
    {
      // The inner scope ends the injection as soon as the parse returns. The copying of events and
      // messages below then runs with normal allocation.
      FailAfter failing(failAfter);
      run.code = driver.Parse(file).GetCode();
    }
    run.events = recorder.events;
    run.errors = capture.Texts(TORVMessageKind::Error);
    run.threadsUsed = driver.GetReadThreadsUsed();
    run.lineAfter = driver.GetCurrentLine();
    return run;
  }

  // Parses `path` on every road with a fresh handler from `make`; each must give what
  // the first gave.
  template <class Make>
  ParseRun SameOnEveryRoad(const std::string& path, Make make) {
    // Holds the run of the first road, which is filled in on the first pass of the loop and is the
    // yardstick for the rest.
    ParseRun first;
    for (const Road& road : kRoads) {
      // `auto` keeps the exact type that `make` returns. Naming LineRecorder here would slice a
      // Quitter and lose its After.
      auto recorder = make();
      ParseRun run = Parse(path, recorder, road);
      // Guards the comparison itself: if the driver quietly fell back to another thread count,
      // equal results would prove nothing about this road.
      EXPECT_EQ(run.threadsUsed, road.threads) << road.label;
      // The current line has to be back at 0 after every parse, including those ended by an error
      // or a throwing handler.
      EXPECT_EQ(run.lineAfter, 0) << road.label;
      // Recognises the first road by address, which works only because the loop variable is a
      // reference into kRoads and not a copy.
      if (&road == &kRoads[0]) {
        first = run;
        continue;
      }
      EXPECT_EQ(run.code, first.code) << road.label;
      EXPECT_EQ(run.errors, first.errors) << road.label;
      if (run.events != first.events) {
        ADD_FAILURE() << road.label << ": the calls differ from the one-thread road's";
        // The form of mismatch with both ends stops at the shorter record, so a record that is
        // merely cut short gives its own length as the position. That keeps `at` within both
        // strings, and the substr calls below can't throw. A difference at byte 1000 shows bytes
        // 800 to 1199 of each.
        std::size_t at = std::mismatch(run.events.begin(), run.events.end(), first.events.begin(), first.events.end())
                             .first - run.events.begin();
        ADD_FAILURE() << "first difference at byte " << at << ": one thread gave\n"
                      << first.events.substr(at > 200 ? at - 200 : 0, 400) << "\n... and this road\n"
                      << run.events.substr(at > 200 ? at - 200 : 0, 400);
      }
    }
    return first;
  }
  ParseRun SameOnEveryRoad(const std::string& path) {
    return SameOnEveryRoad(path, [] { return LineRecorder(); });
  }

 private:
  torvtest::ScratchFolder m_folder{"xmltk-two"};
};

std::string Repeat(const std::string& piece, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += piece;
  return all;
}

std::string ManyElements(int count) {
  std::string xml = "<?xml version=\"1.0\"?>\n<E-BOM>\n";
  for (int i = 0; i < count; ++i)
    xml += "  <Child Name=\"c" + std::to_string(i) + "\" Color=\"#00FF" + std::to_string(i % 10) +
           "0\">\n    <V1>1.5</V1><!--n" + std::to_string(i) + "-->\n  </Child>\n";
  return xml;
}

struct DocumentCase {
  const char* label;
  std::string xml;
  const char* expectedPiece;  // found in the one-thread road's calls
};

// Found by GoogleTest through argument-dependent lookup, so a failing case prints its label and
// not the raw bytes of the struct.
void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.label; }

class SAXDriverTwoThreadDocuments : public SAXDriverTwoThreads, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(SAXDriverTwoThreadDocuments, GiveTheOneThreadCallsAndLines) {
  // Comparing the roads with each other would also pass if all of them were wrong in the same way;
  // the expected piece below ties the first road to a known call.
  ParseRun first = SameOnEveryRoad(Write("document.xml", GetParam().xml));
  EXPECT_NE(first.events.find(GetParam().expectedPiece), std::string::npos) << first.events.substr(0, 2000);
}

// Writes every name twice, in two full rounds, so the second round meets names first seen early as
// well as names first seen late. Element names and the \xC3\x98 attribute names differ for each i,
// while the "a" names repeat after 300: element 5999 carries a299.
std::string DistinctNames(int count) {
  std::string xml = "<r>\n";
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < count; ++i)
      xml += "<e" + std::to_string(i) + " a" + std::to_string(i % 300) + "=\"v\" \xC3\x98" + std::to_string(i) +
             "=\"w\"/>\n";
  // Nested elements whose names come after the table is full, around one it holds.
  for (int i = 0; i < 50; ++i) xml += "<late" + std::to_string(i) + ">";
  xml += "<e7>x</e7>";
  // Closes in reverse order, as nesting demands; the line breaks make the line number move between
  // the end tags.
  for (int i = 49; i >= 0; --i) xml += "</late" + std::to_string(i) + ">\n";
  return xml + "</r>\n";
}

// Puts the byte order mark first, then the low byte of each unit: 'x' becomes 78 00. U+1F600 is
// already two units in a u16string, D83D and DE00, and comes out as 3D D8 00 DE.
std::string LittleEndian(const std::u16string& units) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : units) {
    // Appended as single characters because most high bytes here are zero, and a zero would end a
    // C string.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// Attribute i has the value 7 * i, so a value that lands on the wrong name shows up; the last of
// 3000 is a2999="20993". The names must differ, since a repeated attribute is not well-formed.
std::string WideElement(int attributes) {
  std::string xml = "<r><wide";
  for (int i = 0; i < attributes; ++i) xml += " a" + std::to_string(i) + "=\"" + std::to_string(i * 7) + "\"";
  return xml + "/></r>";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SAXDriverTwoThreadDocuments,
    ::testing::Values(
        DocumentCase{"mixed_content_with_crlf_lines",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Position>\r\n  <V1>12.5</V1><V2>-3.25e2</V2>\r\n"
                     "  <T1>a &amp; b &#x20AC; <![CDATA[<raw>\r\n & ]]> \xC3\x98\xF0\x9F\x98\x80 end</T1>\r\n"
                     "  <?pi some\r\ndata?><!--a\r\nnote-->\r\n</Position>\r\n",
                     "7 <!--a\nnote-->"},
        DocumentCase{"doctype_entities_and_outside_references",
                     "<!DOCTYPE r [\n  <!ENTITY who \"world\">\n  <!ENTITY out SYSTEM \"elsewhere.xml\">\n]>\n"
                     "<r>hello &who;\n&out; after</r>\n",
                     "6 warning 6:1 |elsewhere.xml"},
        DocumentCase{"entity_declared_in_an_external_dtd", "<!DOCTYPE r SYSTEM \"outside.dtd\">\n<r>\n&far;</r>\n",
                     "3 skipped:far"},
        DocumentCase{"not_well_formed_after_many_events", ManyElements(3000) + "  <Child>text before</Mismatch>\n",
                     "fatal 9003:"},
        DocumentCase{"ends_inside_a_text_run", ManyElements(200) + "  <V1>unfinished", "fatal 603:"},
        DocumentCase{"long_text_then_an_error", "<r>\n<V1>" + Repeat("0123456789", 40000) + "</V2>",
                     "2 text:0123456789"},
        DocumentCase{"texts_and_values_longer_than_a_queue_block",
                     "<r>\n<a v=\"" + Repeat("value ", 60000) + "\">" + Repeat("\xC3\xA9t\xC3\xA9 ", 50000) +
                         "</a>\n<b>" + Repeat("x", 40) + "</b></r>",
                     "<b>"},
        DocumentCase{"names_beyond_the_name_table", DistinctNames(6000), "<e5999 a299=\"v\" \xC3\x98" "5999=\"w\">"},
        DocumentCase{"element_with_three_thousand_attributes", WideElement(3000), "a2999=\"20993\""},
        DocumentCase{"empty_file", "", "fatal 1:1"},
        DocumentCase{"byte_order_mark_only", "\xEF\xBB\xBF", "fatal 1:"},
        DocumentCase{"utf16_little_endian", LittleEndian(u"<r a=\"\u00E9\">\nx\U0001F600</r>"), "2 text:\nx"}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.label); });

// Stops the parse from inside a callback: a handler that gives up, or one out of memory.
class Quitter : public LineRecorder {
 public:
  Quitter(std::string at, int afterCalls, bool outOfMemory)
      : m_at(std::move(at)), m_afterCalls(afterCalls), m_outOfMemory(outOfMemory) {}

 protected:
  void After(const std::string& event) override {
    // `calls` already includes this event, and the compare is a prefix test. With "<Child" and
    // 50000, the first Child start tag that is call 50000 or later throws; "</Child>" never
    // matches.
    if (calls < m_afterCalls || event.compare(0, m_at.size(), m_at) != 0) return;
    // The two exception types stand for the two endings the driver reports differently: "memory
    // exhausted" for bad_alloc and "the SAX handler threw" for the other.
    if (m_outOfMemory) throw std::bad_alloc();
    throw std::runtime_error("the handler gave up");
  }

 private:
  std::string m_at;
  int m_afterCalls;
  bool m_outOfMemory;
};

struct QuitCase {
  const char* label;
  // Matched as a prefix of the event text without its line number.
  const char* at;  // the call that throws: the first at or after `afterCalls` calls
  int afterCalls;
  bool outOfMemory;
  const char* message;  // in the one error message
};

void PrintTo(const QuitCase& c, std::ostream* out) { *out << c.label; }

class SAXDriverTwoThreadStops : public SAXDriverTwoThreads, public ::testing::WithParamInterface<QuitCase> {};

// Far into a file much larger than the queue: the parsing thread is ahead, waiting for
// blocks, and must stop and be joined; the calls made before are the one-thread road's.
TEST_P(SAXDriverTwoThreadStops, StopTheParsingThreadWithTheOneThreadResult) {
  const QuitCase& c = GetParam();
  const std::string path = Write("stops.xml", ManyElements(15000) + "</E-BOM>\n");
  // A new Quitter is built for every road, so the call count starts at zero each time and the
  // throw falls on the same call.
  ParseRun first = SameOnEveryRoad(path, [&] { return Quitter(c.at, c.afterCalls, c.outOfMemory); });
  EXPECT_EQ(first.code, TORV_E_NOTDONE);
  // An assertion rather than an expectation, because the next line reads errors[0].
  ASSERT_EQ(first.errors.size(), 1u);
  EXPECT_NE(first.errors[0].find(c.message), std::string::npos) << first.errors[0];
}

// The cases cover a throw on the first call, two deep inside the file, and one at the end of the
// document, after all the elements have been delivered.
INSTANTIATE_TEST_SUITE_P(
    Table, SAXDriverTwoThreadStops,
    ::testing::Values(QuitCase{"at_the_start", "start-document", 0, false, "stopped: the SAX handler threw"},
                      QuitCase{"mid_file", "<Child", 50000, false, "stopped: the SAX handler threw"},
                      QuitCase{"out_of_memory_in_a_text", "text:", 100000, true, "stopped: memory exhausted"},
                      QuitCase{"at_the_end", "end-document", 0, false, "stopped: the SAX handler threw"}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.label); });

// A handler that fails in its error report leaves the report as it is.
TEST_F(SAXDriverTwoThreads, AFailingFatalErrorReportKeepsTheNotWellFormedMessage) {
  // The first pass throws inside the fatal error report, the second in the text just before the
  // mismatched tag. Either way the single message has to name the malformed line, 3 * 500 + 3 =
  // 1503, and not the throw.
  for (const char* at : {"fatal", "text:text before"}) {
    ParseRun first = SameOnEveryRoad(Write("broken.xml", ManyElements(500) + "<Child>text before</Mismatch>"),
                                [&] { return Quitter(at, 0, false); });
    ASSERT_EQ(first.errors.size(), 1u) << at;
    EXPECT_NE(first.errors[0].find("is not well-formed at line 1503"), std::string::npos) << first.errors[0];
  }
}

// Reading fails on the parsing thread: no handler call, the one-thread message.
TEST_F(SAXDriverTwoThreads, AReadErrorMakesNoCallbackAndNamesTheError) {
  // On Linux this file can be opened, but reading from its start fails because nothing is mapped
  // at address 0. That gives an error in the read itself, not in the opening.
  ParseRun first = SameOnEveryRoad("/proc/self/mem");
  EXPECT_EQ(first.code, TORV_E_NOTDONE);
  // Not even start-document may be reported when the first read fails.
  EXPECT_EQ(first.events, "");
  ASSERT_EQ(first.errors.size(), 1u);
  EXPECT_NE(first.errors[0].find("Cannot read the XML file /proc/self/mem: "), std::string::npos) << first.errors[0];
}

// Memory running out at any allocation, on either thread, while events are half
// written into blocks too small for them: the parse ends with a result and at most one
// message, and the calls made are a beginning of the whole parse's calls.
TEST_F(SAXDriverTwoThreads, RunningOutOfMemoryAnywhereEndsThePartCleanly) {
  const std::string path = Write("memory.xml", "<r>\n" + Repeat("<Child Name=\"n\" Color=\"#010203\">t</Child>\n", 40) +
                                                   "<wide a=\"1\" b=\"" + Repeat("v", 300) + "\"/></r>\n");
  // A 300-byte attribute value against queue blocks of 16 bytes makes single events spread over
  // many blocks, which gives a failure the chance to strike in the middle of one.
  const Road road{"two threads, tiny queue blocks", 2, 64, 16};
  LineRecorder whole;
  const ParseRun complete = Parse(path, whole, road);
  // Without a complete run there is nothing to measure the partial ones against.
  ASSERT_EQ(complete.code, TORV_S_OK);
  // The first pass lets no allocation succeed; each later one lets three more through, up to 399,
  // so the failure point moves through the parse.
  for (long count = 0; count < 400; count += 3) {
    LineRecorder recorder;
    ParseRun run = Parse(path, recorder, road, count);
    // A parse may still succeed, for instance when it needs fewer allocations than the count
    // allows. It then has to be complete: success with missing calls is a failure of the test.
    if (run.code == TORV_S_OK) {
      EXPECT_EQ(run.events, complete.events) << "after " << count << " allocations";
      continue;
    }
    EXPECT_EQ(run.code, TORV_E_NOTDONE) << count;
    EXPECT_LE(run.errors.size(), 1u) << count;
    // Compares only as many bytes as this run recorded, so a shorter record passes if it is a true
    // beginning. A record longer than the complete one can't match.
    EXPECT_EQ(complete.events.compare(0, run.events.size(), run.events), 0) << "after " << count << " allocations";
  }
}

// Sets or clears an environment variable for as long as it lives.
class EnvironmentSetting {
 public:
  // A null value clears the variable. Only the pointer to the name is kept, so the name has to
  // outlive the object; a literal does.
  EnvironmentSetting(const char* name, const char* value) : m_name(name) {
    const char* before = std::getenv(name);
    m_had = before != nullptr;
    // Copied at once, since the setenv or unsetenv below may invalidate the text that getenv
    // returned.
    if (m_had) m_before = before;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentSetting() {
    if (m_had) {
      setenv(m_name, m_before.c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  // Keeps "was not set" apart from "was set to an empty text", which are restored differently.
  bool m_had = false;
  std::string m_before;
};

// Keeps the calling thread on its first allowed core for as long as it lives.
class OneCore {
 public:
  // The 0 passed to the affinity calls means the calling thread. On Linux a thread started later
  // inherits this mask, so a parsing thread created while the object lives shares the same core.
  OneCore() {
    sched_getaffinity(0, sizeof m_before, &m_before);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &m_before)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneCore() { sched_setaffinity(0, sizeof m_before, &m_before); }

 private:
  cpu_set_t m_before;
};

TEST_F(SAXDriverTwoThreads, TheRoadIsChosenBySettingEnvironmentCoresAndSize) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  // Counts the cores this process may use, not those of the machine: under a restricted mask even
  // a large computer can give one.
  const bool twoCores = CPU_COUNT(&allowed) >= 2;
  const std::string small = Write("small.xml", "<r/>");
  const std::string large = Write("large.xml", ManyElements(15000) + "</E-BOM>\n");  // over 1 MiB
  struct Case {
    int setting;
    const char* environment;  // null: unset
    bool largeFile;
    bool oneCore;
    int expected;             // -1: two when two cores are allowed, else one
  };
  // The rows spell out the precedence. A setting of 1 or 2 wins over the environment, and with
  // setting 0 an environment of "1" or "2" decides, even for a small file or a single core. With
  // neither, two threads are expected only for a large file with two cores allowed. The text
  // "many" must not force two threads.
  const Case cases[] = {
      {0, nullptr, false, false, 1}, {0, nullptr, true, false, -1}, {0, nullptr, true, true, 1},
      {0, "2", false, true, 2},      {0, "1", true, false, 1},      {0, "many", true, true, 1},
      {1, "2", true, false, 1},      {2, "1", false, true, 2},
  };
  EnvironmentSetting noFastRoad("TORVEBOM_SAX_ROAD", nullptr);  // the choice between threads alone
  for (const Case& c : cases) {
    // Lives for one pass, so the value found before the test is back before the next case sets its
    // own.
    EnvironmentSetting environment("TORVEBOM_READ_THREADS", c.environment);
    LineRecorder recorder;
    TORVXMLSAXDriver driver(&recorder);
    recorder.driver = &driver;
    driver.SetReadThreads(c.setting);
    // Zero means that no parse has run yet, so a stale or default count can't pass for the choice
    // made below.
    EXPECT_EQ(driver.GetReadThreadsUsed(), 0);
    TORVFilePath file(TORVString((c.largeFile ? large : small).c_str()));
    if (c.oneCore) {
      // Pinned only while Parse runs; the old mask is back before the next case, which may need
      // two cores.
      OneCore pinned;
      EXPECT_EQ(driver.Parse(file).GetCode(), TORV_S_OK);
    } else {
      EXPECT_EQ(driver.Parse(file).GetCode(), TORV_S_OK);
    }
    const int expected = c.expected >= 0 ? c.expected : (twoCores ? 2 : 1);
    EXPECT_EQ(driver.GetReadThreadsUsed(), expected)
        << "setting " << c.setting << ", environment " << (c.environment ? c.environment : "unset") << ", "
        << (c.largeFile ? "large" : "small") << " file" << (c.oneCore ? ", one core" : "");
  }
}

}  // namespace

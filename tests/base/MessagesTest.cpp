/*
 * Checks the route of a message from the printing channels to its receiver. A thread's own sink
 * comes first, then the process's sink, and stderr when neither is installed. The fixture puts a
 * recording sink in place for each test and restores the one before; the MessagesDefault tests do
 * without it and cover the stderr form and the kind names.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/TORVMessages.h"
#include "tests/base/TestSupport.h"

namespace {

// Copies each text into a string, so the record does not depend on the sender's buffer after the
// call.
class RecordingSink : public TORVMessageSink {
 public:
  void Receive(TORVMessageKind kind, const char* text) override { messages.emplace_back(kind, text); }
  std::vector<std::pair<TORVMessageKind, std::string>> messages;
};

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = TORVMessages::SetSink(&m_sink); }
  // m_sink dies with the fixture, so leaving it installed would give later messages a dangling
  // pointer.
  void TearDown() override { TORVMessages::SetSink(m_previous); }
  RecordingSink m_sink;
  TORVMessageSink* m_previous = nullptr;
};

TEST_F(MessagesTest, EveryChannelReachesTheSinkWithItsKind) {
  TORVError::Printf("XML Parsing of %s failed.\n", "top.xml");
  TORVWarning::Printf("line %d, column %d: %s", 3, 14, "unknown element");
  TORVInfo::Printf("Current Locale = %s", "C");
  TORVAssert::Printf("fatal at line %d", 9);
  TORVWarningEvent::Fire("XML file does not contain unit information, assuming unit as MILLIMETER");
  // A TORVString reaches the sink as UTF-8: U+00D8 becomes the two bytes C3 98.
  TORVWarningEvent::Fire(TORVString(u"File \u00D8.xml not found."));

  // The newline at the end of the first message is still there: a sink gets the text as formatted,
  // without a prefix or trimming.
  const std::pair<TORVMessageKind, std::string> expected[] = {
      {TORVMessageKind::Error, "XML Parsing of top.xml failed.\n"},
      {TORVMessageKind::Warning, "line 3, column 14: unknown element"},
      {TORVMessageKind::Info, "Current Locale = C"},
      {TORVMessageKind::Assert, "fatal at line 9"},
      {TORVMessageKind::WarningEvent, "XML file does not contain unit information, assuming unit as MILLIMETER"},
      {TORVMessageKind::WarningEvent, "File \xC3\x98.xml not found."},
  };
  // ASSERT, since the loop indexes the messages and would run past the end if one were missing.
  ASSERT_EQ(m_sink.messages.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(m_sink.messages[i].first, expected[i].first) << i;
    EXPECT_EQ(m_sink.messages[i].second, expected[i].second) << i;
  }
}

TEST_F(MessagesTest, LongAndIllFormedTextsArriveWhole) {
  // Long enough to show up a fixed formatting buffer; with the two brackets, 200002 bytes must
  // arrive.
  std::string longText(200000, 'x');
  longText[100] = '\xFF';  // bytes go through unchanged
  TORVError::Printf("<%s>", longText.c_str());
  TORVWarningEvent::Fire(TORVString(u"lone \xD800 surrogate"));
  TORVWarningEvent::Fire("");
  ASSERT_EQ(m_sink.messages.size(), 3u);
  EXPECT_EQ(m_sink.messages[0].second, "<" + longText + ">");
  // A surrogate without its partner has no UTF-8 form and is replaced by U+FFFD, the bytes EF BF
  // BD.
  EXPECT_EQ(m_sink.messages[1].second, "lone \xEF\xBF\xBD surrogate");
  EXPECT_EQ(m_sink.messages[2].second, "");
}

// A null text sends nothing at all, unlike an empty one, which the test above expects to arrive as
// a message.
TEST_F(MessagesTest, NullTextsAreIgnored) {
  TORVWarningEvent::Fire(static_cast<const char*>(nullptr));
  TORVMessages::Emit(TORVMessageKind::Error, nullptr);
  EXPECT_TRUE(m_sink.messages.empty());
}

TEST_F(MessagesTest, SetSinkAnswersTheSinkBefore) {
  RecordingSink other;
  // The returned pointer is what lets a caller put the earlier sink back, as the fixture does.
  EXPECT_EQ(TORVMessages::SetSink(&other), &m_sink);
  TORVInfo::Printf("to the other");
  EXPECT_EQ(TORVMessages::SetSink(&m_sink), &other);
  EXPECT_TRUE(m_sink.messages.empty());
  ASSERT_EQ(other.messages.size(), 1u);
  EXPECT_EQ(other.messages[0].second, "to the other");
}

// A thread's own sink takes what that thread prints, ahead of the process's sink, and
// nothing that other threads print; uninstalled, the thread's messages go where they
// went before.
TEST_F(MessagesTest, AThreadSinkTakesThatThreadsMessagesAlone) {
  RecordingSink mine;
  EXPECT_EQ(TORVMessages::SetThreadSink(&mine), nullptr);
  TORVInfo::Printf("mine");
  std::thread other([] {
    // Null here shows that the first thread's sink is not visible from this one.
    EXPECT_EQ(TORVMessages::SetThreadSink(nullptr), nullptr);
    TORVWarning::Printf("from another thread");
  });
  // Joined before the records are read, so the other thread's message is complete by then.
  other.join();
  RecordingSink inner;
  // A new thread sink replaces the one before instead of adding to it: "inner" reaches only this
  // one, and mine is put back by hand.
  EXPECT_EQ(TORVMessages::SetThreadSink(&inner), &mine);
  TORVError::Printf("inner");
  EXPECT_EQ(TORVMessages::SetThreadSink(&mine), &inner);
  EXPECT_EQ(TORVMessages::SetThreadSink(nullptr), &mine);
  TORVInfo::Printf("after");
  EXPECT_EQ(mine.messages, (std::vector<std::pair<TORVMessageKind, std::string>>{{TORVMessageKind::Info, "mine"}}));
  EXPECT_EQ(inner.messages.size(), 1u);
  EXPECT_EQ(m_sink.messages, (std::vector<std::pair<TORVMessageKind, std::string>>{
                                 {TORVMessageKind::Warning, "from another thread"}, {TORVMessageKind::Info, "after"}}));
}

// Catches what the channels write to stderr while no sink is installed.
std::string StderrOf(void (*emit)()) {
  TempDir dir;
  std::string file = dir / "stderr.txt";
  // Text already buffered must go to the old target before descriptor 2 is switched.
  std::fflush(stderr);
  // Keeps the real stderr open under another number so that it can be restored.
  int saved = ::dup(2);
  int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (saved < 0 || target < 0) return "<could not redirect stderr>";
  ::dup2(target, 2);
  ::close(target);
  TORVMessageSink* previous = TORVMessages::SetSink(nullptr);
  emit();
  TORVMessages::SetSink(previous);
  // Flushed while descriptor 2 still points to the file; later, the rest would go to the real
  // stderr and be missing from the result.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first message brings its own newline and the others do not, yet each must fill exactly one
// line.
TEST(MessagesDefault, StderrCarriesTheKindAndOneLineEach) {
  std::string text = StderrOf([] {
    TORVError::Printf("XML Parsing of %s failed.\n", "a.xml");
    TORVWarning::Printf("parse warning");
    TORVInfo::Printf("Current Locale = %s", "C");
    TORVAssert::Printf("fatal parse error");
    TORVWarningEvent::Fire("assuming unit as MILLIMETER");
  });
  EXPECT_EQ(text,
            "error: XML Parsing of a.xml failed.\n"
            "warning: parse warning\n"
            "info: Current Locale = C\n"
            "fatal: fatal parse error\n"
            "warning: assuming unit as MILLIMETER\n");
}

TEST(MessagesDefault, KindNames) {
  EXPECT_STREQ(TORVMessages::KindName(TORVMessageKind::Error), "error");
  EXPECT_STREQ(TORVMessages::KindName(TORVMessageKind::Warning), "warning");
  EXPECT_STREQ(TORVMessages::KindName(TORVMessageKind::Info), "info");
  EXPECT_STREQ(TORVMessages::KindName(TORVMessageKind::Assert), "fatal");
  // The same word as for Warning, so stderr does not tell the two kinds apart; a sink can, by the
  // kind it receives.
  EXPECT_STREQ(TORVMessages::KindName(TORVMessageKind::WarningEvent), "warning");
}

}  // namespace

#pragma once
// Shared pieces of the writer tests: a fresh temporary folder per test, file reading,
// the independent XML check (expat), message capture and option restoring.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/TORVMessages.h"
#include "platform/base/TORVString.h"
#include "writer/TORVXMLWriteUtil.h"

namespace writertest {

// A folder made by mkdtemp under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

std::string ReadFile(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The bytes of a fixture in tests/data/writer.
std::string ReadFixture(const std::string& name);

// Empty when expat parses `text` to its end without error, else expat's message with
// line and column.
std::string XmlError(const std::string& text);
// Writes that are fragments are checked inside one wrapping element.
std::string FragmentXmlError(const std::string& fragment);

TORVString Text(const std::u16string& units);
TORVString Text(const std::string& utf8);
TORVFilePath PathOf(const std::string& path);

// Every message of the framework channels while it lives.
class MessageCapture : public TORVMessageSink {
 public:
  MessageCapture();
  ~MessageCapture() override;
  void Receive(TORVMessageKind kind, const char* text) override;
  std::vector<std::string> Texts(TORVMessageKind kind) const;

 private:
  struct Message {
    TORVMessageKind kind;
    std::string text;
  };
  std::vector<Message> m_messages;
  TORVMessageSink* m_previous;
};

// Sets the missing-components option and restores the value it had.
class MissingComponentsOption {
 public:
  explicit MissingComponentsOption(bool value);
  ~MissingComponentsOption();
  MissingComponentsOption(const MissingComponentsOption&) = delete;
  MissingComponentsOption& operator=(const MissingComponentsOption&) = delete;

 private:
  bool m_saved;
};

using Calls = std::function<void(TORVXMLWriteUtil&)>;

// A test with its own folder: runs calls on a writer of a fresh file and answers the
// bytes written, after checking them with expat.
class WriterTest : public ::testing::Test {
 protected:
  // `calls` must leave the fragment balanced; it is checked wrapped in one element.
  std::string WriteFragment(const Calls& calls);
  // The same for a complete document (checked as it is).
  std::string WriteDocument(const Calls& calls);
  // The bytes and what the writer printed on standard output meanwhile.
  std::string WriteFragment(const Calls& calls, std::string& printed);

  TempDir m_dir;

 private:
  std::string Write(const Calls& calls, const std::string& name);
  int m_files = 0;
};

}  // namespace writertest

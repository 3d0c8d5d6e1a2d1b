#pragma once
// Shared pieces of the writer tests: a fresh temporary folder per test, file reading,
// the independent XML check (expat), message capture and option restoring, most of
// them from the test-support library.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/TORVString.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/MissingComponentsOption.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XmlCheck.h"
#include "writer/TORVXMLWriteUtil.h"

namespace writertest {

using TempDir = torvtest::ScratchFolder;
using torvtest::MessageCapture;
using torvtest::MissingComponentsOption;
using torvtest::ReadBytes;
using torvtest::WriteBytes;
using torvtest::XmlError;

// The bytes of a fixture in tests/data/writer.
std::string ReadFixture(const std::string& name);

// Writes that are fragments are checked inside one wrapping element.
std::string FragmentXmlError(const std::string& fragment);

TORVString Text(const std::u16string& units);
TORVString Text(const std::string& utf8);
TORVFilePath PathOf(const std::string& path);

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

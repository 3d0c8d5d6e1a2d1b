/*
 * Gives the writer tests their fixtures, string conversions and a checked way to run the writer.
 * The fragment and document helpers pass through Write, which opens a file, runs the calls, closes
 * it and reads the bytes back. The helpers then ask expat about those bytes.
 */
#include "WriterTestSupport.h"

#include <filesystem>

namespace writertest {

std::string ReadFixture(const std::string& name) {
  std::string path = std::string(TORVEBOM_TEST_DATA) + "/writer/" + name;
  // This marks the test as failed but does not stop it.
  if (!std::filesystem::exists(path)) ADD_FAILURE() << "missing fixture " << path;
  return ReadBytes(path);
}

// The wrapper lets a fragment hold several elements side by side, which XML forbids at the top
// level.
std::string FragmentXmlError(const std::string& fragment) { return XmlError("<fragment>" + fragment + "</fragment>"); }

TORVString Text(const std::u16string& units) { return TORVString(units.data(), units.size()); }

TORVString Text(const std::string& utf8) { return TORVString(utf8.data(), utf8.size(), nullptr); }

TORVFilePath PathOf(const std::string& path) { return TORVFilePath(Text(path), false); }

std::string WriterTest::Write(const Calls& calls, const std::string& name) {
  std::string path = m_dir.File(name);
  TORVXMLWriteUtil writer;
  EXPECT_EQ(writer.OpenFile(PathOf(path)), 1) << path;
  calls(writer);
  writer.CloseFile();
  EXPECT_FALSE(writer.HasWriteError());
  return ReadBytes(path);
}

std::string WriterTest::WriteFragment(const Calls& calls) {
  // The counter is shared with WriteDocument and goes up before use, so names start at 1 and do
  // not repeat within a test.
  std::string bytes = Write(calls, "fragment" + std::to_string(++m_files) + ".xml");
  EXPECT_EQ(FragmentXmlError(bytes), "") << bytes;
  return bytes;
}

std::string WriterTest::WriteDocument(const Calls& calls) {
  std::string bytes = Write(calls, "document" + std::to_string(++m_files) + ".xml");
  EXPECT_EQ(XmlError(bytes), "") << bytes;
  return bytes;
}

// googletest allows one capture of standard output at a time, so calls must not start another.
std::string WriterTest::WriteFragment(const Calls& calls, std::string& printed) {
  ::testing::internal::CaptureStdout();
  std::string bytes = WriteFragment(calls);
  printed = ::testing::internal::GetCapturedStdout();
  return bytes;
}

}  // namespace writertest

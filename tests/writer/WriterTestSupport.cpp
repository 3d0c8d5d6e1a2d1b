#include "WriterTestSupport.h"

#include <expat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frame/TORVEBOMOptionDoc.h"

namespace writertest {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/torvebom-writer-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  m_path = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadFixture(const std::string& name) {
  std::string path = std::string(TORVEBOM_TEST_DATA) + "/writer/" + name;
  if (!std::filesystem::exists(path)) ADD_FAILURE() << "missing fixture " << path;
  return ReadFile(path);
}

std::string XmlError(const std::string& text) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  std::string error;
  if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK) {
    error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
            std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
            std::to_string(XML_GetCurrentColumnNumber(parser));
  }
  XML_ParserFree(parser);
  return error;
}

std::string FragmentXmlError(const std::string& fragment) { return XmlError("<fragment>" + fragment + "</fragment>"); }

TORVString Text(const std::u16string& units) { return TORVString(units.data(), units.size()); }

TORVString Text(const std::string& utf8) { return TORVString(utf8.data(), utf8.size(), nullptr); }

TORVFilePath PathOf(const std::string& path) { return TORVFilePath(Text(path), false); }

MessageCapture::MessageCapture() : m_previous(TORVMessages::SetSink(this)) {}

MessageCapture::~MessageCapture() { TORVMessages::SetSink(m_previous); }

void MessageCapture::Receive(TORVMessageKind kind, const char* text) { m_messages.push_back({kind, text}); }

std::vector<std::string> MessageCapture::Texts(TORVMessageKind kind) const {
  std::vector<std::string> texts;
  for (const Message& message : m_messages)
    if (message.kind == kind) texts.push_back(message.text);
  return texts;
}

MissingComponentsOption::MissingComponentsOption(bool value)
    : m_saved(TORVEBOMOptionDoc::_enableMissingComponentsData) {
  TORVEBOMOptionDoc::_enableMissingComponentsData = value;
}

MissingComponentsOption::~MissingComponentsOption() { TORVEBOMOptionDoc::_enableMissingComponentsData = m_saved; }

std::string WriterTest::Write(const Calls& calls, const std::string& name) {
  std::string path = m_dir.File(name);
  TORVXMLWriteUtil writer;
  EXPECT_EQ(writer.OpenFile(PathOf(path)), 1) << path;
  calls(writer);
  writer.CloseFile();
  EXPECT_FALSE(writer.HasWriteError());
  return ReadFile(path);
}

std::string WriterTest::WriteFragment(const Calls& calls) {
  std::string bytes = Write(calls, "fragment" + std::to_string(++m_files) + ".xml");
  EXPECT_EQ(FragmentXmlError(bytes), "") << bytes;
  return bytes;
}

std::string WriterTest::WriteDocument(const Calls& calls) {
  std::string bytes = Write(calls, "document" + std::to_string(++m_files) + ".xml");
  EXPECT_EQ(XmlError(bytes), "") << bytes;
  return bytes;
}

std::string WriterTest::WriteFragment(const Calls& calls, std::string& printed) {
  ::testing::internal::CaptureStdout();
  std::string bytes = WriteFragment(calls);
  printed = ::testing::internal::GetCapturedStdout();
  return bytes;
}

}  // namespace writertest

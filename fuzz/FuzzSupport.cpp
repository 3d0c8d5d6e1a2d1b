#include "FuzzSupport.h"

#include <expat.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fuzzsupport {

namespace {
void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDir(), ignored);
}
}  // namespace

const std::string& ScratchDir() {
  static const std::string path = [] {
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/torvebom-fuzz-XXXXXX";
    if (::mkdtemp(&pattern[0]) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return pattern;
  }();
  static const bool registered = std::atexit(RemoveScratch) == 0;
  (void)registered;
  return path;
}

std::string ScratchFile(const std::string& name) { return ScratchDir() + "/" + name; }

void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool stored = file != nullptr && (size == 0 || std::fwrite(data, 1, size, file) == size);
  if (file != nullptr && std::fclose(file) != 0) stored = false;
  if (!stored) {
    std::perror(path.c_str());
    std::abort();
  }
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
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

TORVString Text(const std::string& utf8) { return TORVString(utf8.data(), utf8.size(), nullptr); }

void QuietMessages::Receive(TORVMessageKind, const char*) {}

void QuietMessages::Install() {
  static QuietMessages sink;
  TORVMessages::SetSink(&sink);
}

void Finding(const std::string& what, const std::string& text) {
  std::fprintf(stderr, "FINDING: %s\n---- text ----\n%s\n---- end ----\n", what.c_str(), text.c_str());
  std::abort();
}

}  // namespace fuzzsupport

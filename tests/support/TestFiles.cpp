/*
 * Makes, fills and removes scratch folders, and moves whole files between disk and strings as raw
 * bytes. Write first makes missing parent folders, then hands the bytes to WriteBytes.
 */
#include "tests/support/TestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace torvtest {

ScratchFolder::ScratchFolder(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  // mkdtemp puts the real name over the six X characters in place, so pattern becomes the path
  // only after this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder " + pattern);
  m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The overload with an error code reports instead of throwing; an exception leaving a destructor
  // would end the program.
  std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& content) const {
  std::filesystem::path file = std::filesystem::path(m_path) / name;
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  WriteBytes(file.string(), content);
  return file.string();
}

std::string ScratchFolder::Copy(const std::string& folder, const std::string& name) const {
  std::filesystem::copy(folder, *this / name, std::filesystem::copy_options::recursive);
  return *this / name;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool stored = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write, and a failed final
  // flush counts.
  return std::fclose(file) == 0 && stored;
}

}  // namespace torvtest

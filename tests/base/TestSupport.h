#pragma once
// Helpers shared by the base library tests: a fresh temporary folder that is removed
// with everything in it, and a unit-by-unit view of a TORVString.
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/base/TORVString.h"

inline std::u16string Units(const TORVString& text) { return std::u16string(text.data(), text.length()); }

class TempDir {
 public:
  TempDir() {
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/torvbase-XXXXXX";
    if (::mkdtemp(&pattern[0]) != nullptr) m_path = pattern;
  }
  ~TempDir() {
    if (!m_path.empty())
      ::nftw(m_path.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
             FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool IsValid() const { return !m_path.empty(); }
  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  // Writes `content` to the file `name` below the folder; false when it cannot.
  bool WriteFile(const std::string& name, const std::string& content) const {
    std::FILE* file = std::fopen((*this / name).c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    return std::fclose(file) == 0 && written;
  }
  bool MakeDir(const std::string& name) const { return ::mkdir((*this / name).c_str(), 0755) == 0; }

 private:
  std::string m_path;
};

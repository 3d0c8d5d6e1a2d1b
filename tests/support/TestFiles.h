#pragma once
// Scratch folders and whole-file reads and writes shared by the test programs and
// the fuzzers.
#include <string>

namespace torvtest {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it. Throws
// std::runtime_error when no folder can be made.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "torvebom");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool IsValid() const { return !m_path.empty(); }
  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }
  std::string File(const std::string& name) const { return *this / name; }
  // Writes `content` to the file `name` (a relative path: missing folders are made);
  // answers its path.
  std::string Write(const std::string& name, const std::string& content) const;
  // Copies a folder of the source tree below the scratch folder; answers the copy's path.
  std::string Copy(const std::string& folder, const std::string& name) const;

 private:
  std::string m_path;
};

// The whole file; an empty text when it cannot be read.
std::string ReadBytes(const std::string& path);
// Replaces the file with `bytes`; false when they could not all be stored.
bool WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace torvtest

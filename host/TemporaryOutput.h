#pragma once
#include <string>

namespace ebomhost {

// A new, empty file beside the output (same folder, hidden name) that a writer fills;
// Commit renames it over the output, and until then the destructor removes it, so
// the output is either the complete new file or untouched. Throws HostFailure when
// the folder cannot take the file.
class TemporaryOutput {
 public:
  explicit TemporaryOutput(const std::string& output);
  ~TemporaryOutput();
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  const std::string& Path() const { return m_path; }
  // Throws HostFailure when the rename fails (the temporary file is removed then).
  void Commit();

 private:
  std::string m_output;
  std::string m_path;
  bool m_committed = false;
};

}  // namespace ebomhost

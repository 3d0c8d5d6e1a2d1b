#pragma once
#include <string>

namespace ebomhost {

// A new, empty file beside the output (same folder, hidden name) that a writer fills;
// Commit renames it over the output, and until then the destructor removes it, so
// the output is either the complete new file or untouched. Throws HostFailure when
// the folder cannot take the file. An output that exists and is no regular file (a
// device, a FIFO) is written in place: a rename would replace the node itself.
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
  bool m_inPlace = false;
};

}  // namespace ebomhost

#pragma once
#include <string>

#include "road/TORVEBOMRoadExport.h"

// A new, empty file beside the output (same folder, hidden name) that a writer fills;
// Commit renames it over the output, and until then the destructor removes it, so
// the output is either the complete new file or untouched. Throws TORVEBOMRoadError
// (kind Write) when the folder cannot take the file. An output that exists and is no
// regular file (a device, a FIFO) is written in place (a rename would replace the
// node itself), or refused when the caller asks so.
class TORVEBOMROAD_EXPORT TORVEBOMRoadOutputFile {
 public:
  enum class Special { kWriteInPlace, kRefuse };

  explicit TORVEBOMRoadOutputFile(const std::string& output, Special special = Special::kWriteInPlace);
  ~TORVEBOMRoadOutputFile();
  TORVEBOMRoadOutputFile(const TORVEBOMRoadOutputFile&) = delete;
  TORVEBOMRoadOutputFile& operator=(const TORVEBOMRoadOutputFile&) = delete;

  const std::string& Path() const { return m_path; }
  // Makes SIGINT, SIGTERM and SIGHUP remove every temporary file still open before
  // the process ends by that signal as it would have. For a program's main; the Python
  // module leaves the interpreter's signals alone.
  static void RemoveOnSignals();
  // Throws TORVEBOMRoadError when the rename fails (the temporary file is removed then).
  void Commit();

 private:
  std::string m_output;
  std::string m_path;
  bool m_committed = false;
  bool m_inPlace = false;
  int m_slot = -1;  // in the list the signal handler removes
};

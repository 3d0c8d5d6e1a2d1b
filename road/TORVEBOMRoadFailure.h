#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "road/TORVEBOMRoadExport.h"
#include "road/TORVEBOMRoadMessages.h"

// Why a file could not be read or written.
enum class TORVEBOMRoadFailureKind {
  NoPath,         // no file given
  System,         // a call on the file failed: `error` is its errno (missing, no permission, ...)
  Folder,         // the path names a folder
  NotRegular,     // a device, a FIFO, a socket
  Empty,          // an empty file
  NotWellFormed,  // not well-formed XML, no E-BOM element read (`line`, `column`, `reason`)
  NotEBom,        // well-formed XML without an E-BOM element (`reason`: a namespaced one, in words)
  NoModel,        // the library made no model of it for another reason (its messages say why)
  Truncated,      // an E-BOM file whose parse stopped (`line`, `column`, `reason`)
  NoRoot,         // an E-BOM file without a root assembly
  Incomplete,     // an E-BOM file the library could not read whole
  Format,         // a file name whose extension no format of the road reads or writes
  PlugIn,         // a plug-in the road needs is not available
  Write,          // the output could not be written (`error` when a call failed)
  SameFile,       // the output is the input
  OutOfMemory,
};

// "system", "folder", "not-regular", "empty", "not-well-formed", "not-ebom", "no-model",
// "truncated", "no-root", "incomplete", "format", "plug-in", "write", "same-file",
// "out-of-memory", "no-path".
TORVEBOMROAD_EXPORT const char* TORVEBOMRoadFailureKindName(TORVEBOMRoadFailureKind kind) noexcept;

// A read or write that failed: what kind of failure, on which file, where and why, and
// the library's messages of it. Every front end words it with Sentence, so that the
// host, Python and a C++ program say the same.
struct TORVEBOMROAD_EXPORT TORVEBOMRoadFailure {
  TORVEBOMRoadFailureKind kind = TORVEBOMRoadFailureKind::NoModel;
  std::string path;
  int error = 0;     // errno of the failed call; 0 when none failed
  int line = 0;      // where parsing stopped (from 1); 0 when it did not stop on a position
  int column = 0;
  std::string reason;  // the parser's reason, or the words of the failure
  std::vector<TORVEBOMRoadMessage> messages;
  bool loaded = false;  // the load succeeded and a later step failed: its messages are ordinary
  std::string words;    // the whole sentence, when the road made it so

  // One sentence that names the file: "FILE: not an E-BOM file: it is empty", "cannot
  // read FILE: No such file or directory", ...
  std::string Sentence() const;
};

// What the road throws: the failure, with its sentence as what().
class TORVEBOMROAD_EXPORT TORVEBOMRoadError : public std::runtime_error {
 public:
  explicit TORVEBOMRoadError(TORVEBOMRoadFailure failure);
  // A failure of `kind` on `path` whose sentence is `sentence` as it stands.
  TORVEBOMRoadError(TORVEBOMRoadFailureKind kind, const std::string& path, const std::string& sentence,
                    int error = 0);
  ~TORVEBOMRoadError() override;
  const TORVEBOMRoadFailure& Failure() const noexcept { return m_failure; }

 private:
  TORVEBOMRoadFailure m_failure;
};

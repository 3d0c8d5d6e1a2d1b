#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/base/TORVUnitValue.h"
#include "road/TORVEBOMRoadExport.h"
#include "road/TORVEBOMRoadFailure.h"
#include "road/TORVEBOMRoadMessages.h"

class TORVEBOMAssemblyTree;

// How a file is read or written.
struct TORVEBOMRoadOptions {
  // Lengths in this unit; TORV_UNIT_NONE: the file's own.
  TORVUnit unit = TORV_UNIT_NONE;
  // Sets the user option "EnableMissingComponentsData": missing components stay.
  bool keepMissing = false;
  // Threads that parse the file: 1 or 2 forces that road; 0 leaves it to the SAX
  // driver (TORVEBOM_READ_THREADS, then the machine).
  int readThreads = 0;
  // Called about four times a second from another thread while a file of at least
  // `progressFrom` bytes is parsed: bytes read so far and the file's size.
  using Progress = std::function<void(long long done, long long size)>;
  Progress progress;
  long long progressFrom = 50LL * 1024 * 1024;
  // Past this many messages of one read (0: no limit) the rest go straight to the
  // process's sink instead of into the result.
  std::size_t mostMessagesKept = 0;
};

// What a read gave beside the tree.
struct TORVEBOMROAD_EXPORT TORVEBOMRoadRead {
  std::vector<TORVEBOMRoadMessage> messages;  // the library's, in order (see TORVEBOMRoadMessageCapture::Shown)
  TORVUnit fileUnit = TORV_UNIT_NONE;          // the unit the file gave its lengths in
  long long size = 0;                          // bytes of the file
  bool hasHeader = false;                      // an E-BOM file with a header record
  // Instances of the file, and those a reading that drops missing components left out.
  long long instances = 0;
  long long dropped = 0;
  // The one line that says what the reading dropped ("3 of 40 instances dropped: ...");
  // empty when it dropped nothing.
  std::string DroppedText() const;
  // Wall time of each step: the header, the load (parse and model), the import into
  // the tree, the release of the model.
  double headerSeconds = 0.0;
  double loadSeconds = 0.0;
  double importSeconds = 0.0;
  double releaseSeconds = 0.0;
};

// The one way to read a file into the neutral assembly tree and to write a tree to a
// file, for every front end. The format follows the file name's extension: ".xml" is
// E-BOM, read through the reading document and the import plug-in, written through
// the writing document and the export plug-ins; other formats plug in with
// RegisterFormat. Every failure throws TORVEBOMRoadError.
class TORVEBOMROAD_EXPORT TORVEBOMRoad {
 public:
  TORVEBOMRoad() = delete;

  using Reader = std::function<void(const std::string& path, const TORVEBOMRoadOptions& options,
                                    TORVEBOMAssemblyTree& tree)>;
  using Writer = std::function<void(const TORVEBOMAssemblyTree& tree, const std::string& path,
                                    const TORVEBOMRoadOptions& options)>;
  // Registers a format by its extension (without the dot, any letter case; "step"),
  // with a reader and/or a writer (either may be empty). A later registration of the
  // same extension replaces the earlier one. A reader or writer throws
  // TORVEBOMRoadError for a failure; the road checks the input file before a reader
  // runs and writes through a temporary file beside the output.
  static void RegisterFormat(const std::string& extension, Reader reader, Writer writer);
  // The extensions the road reads and writes, in lower case ("xml" first).
  static std::vector<std::string> ReadExtensions();
  static std::vector<std::string> WriteExtensions();

  // Reads the file into `tree` (emptied first). The library's messages of the read on
  // this thread are captured into the result (or the failure), never shown.
  static TORVEBOMRoadRead ReadFile(const std::string& path, const TORVEBOMRoadOptions& options,
                                   TORVEBOMAssemblyTree& tree);

  // Writes `tree` to `path`, into a temporary file renamed over it only when every step
  // succeeded. Answers the library's messages of the write on this thread.
  static std::vector<TORVEBOMRoadMessage> WriteFile(const TORVEBOMAssemblyTree& tree, const std::string& path,
                                                    const TORVEBOMRoadOptions& options);

  // Reads `input` and writes `output` (never the input): a full translation, lengths
  // in `options.unit` when one is given. E-BOM to E-BOM keeps the input's header record.
  // `afterRead` gets the tree and the read's result before the tree is written (to
  // show the read's messages, to change the tree). Answers the write's messages.
  using AfterRead = std::function<void(TORVEBOMAssemblyTree& tree, const TORVEBOMRoadRead& read)>;
  static std::vector<TORVEBOMRoadMessage> Translate(const std::string& input, const std::string& output,
                                                    const TORVEBOMRoadOptions& options,
                                                    const AfterRead& afterRead = {});
};

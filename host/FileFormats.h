#pragma once
#include <string>

#include "host/HostOptions.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

// The formats ebom reads and writes besides E-BOM XML, chosen by a file's extension
// (.stp/.step: STEP) or by name (`convert --to step`). The one place that knows them.
enum class FileFormat { kEbom, kStep };

// The format a path's extension names; E-BOM for any other extension.
FileFormat FormatOfPath(const std::string& path);
// "step", "stp" or "xml"/"ebom" (any letter case); false for another name.
bool FormatByName(const std::string& name, FileFormat& format);

// Reads `path` into `tree` when it is in another format than E-BOM and answers true;
// false (nothing read) for an E-BOM file. Throws HostFailure (exit 2) with the line of
// the file that stops the read.
bool ReadOtherFormat(const std::string& path, const HostOptions& options, TORVEBOMAssemblyTree& tree);

// Writes `tree` to `path` (the temporary file of `output`) in `format`, not E-BOM; what
// the format cannot carry is said once on stderr. Throws HostFailure.
void WriteOtherFormat(const TORVEBOMAssemblyTree& tree, FileFormat format, const std::string& path,
                      const std::string& output, const HostOptions& options);

}  // namespace ebomhost

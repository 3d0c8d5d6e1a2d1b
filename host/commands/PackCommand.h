#pragma once
#include <string>

#include "host/HostFailure.h"
#include "host/HostOptions.h"

namespace CLI {
class App;
}

namespace ebomhost {

class CommandRun;

// `ebom pack FILE DIR`: a copy of an E-BOM file and of every file its documents name,
// in DIR, with the FilePaths rewritten relative to the copy, and DIR/manifest.json
// (each file, its size and SHA-256). Paths that climb out of FILE's folder (or are
// absolute) are refused unless `allowOutside`; those files go to DIR/outside/. Only
// regular files are copied: a path to a device, a FIFO or a folder is never opened.
// DIR must be new or empty. Answers 1 when a named file could not be packed (missing
// or not a regular file; said on stderr), 0 otherwise; throws HostFailure.
class Packer {
 public:
  Packer() = delete;
  static ExitCode Pack(const std::string& file, const std::string& folder, bool allowOutside,
                       const HostOptions& options);
};

// `ebom pack FILE DIR [--allow-outside]`: Packer on the command line.
void AddPackCommand(CLI::App& app, CommandRun& run);

}  // namespace ebomhost

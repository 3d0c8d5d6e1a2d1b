#pragma once
#include <string>

#include "host/HostFailure.h"
#include "host/HostOptions.h"

namespace CLI {
class App;
}

namespace ebomhost {

class CommandRun;

// `ebom html FILE [-o PAGE.html]`: the interactive page of one file, on stdout or in
// PAGE.html (written whole or not at all, never over the input).
void AddHtmlCommand(CLI::App& app, CommandRun& run);

class HtmlCommand {
 public:
  static ExitCode Run(const std::string& input, const std::string& output, const HostOptions& options);
  // The date the page shows: SOURCE_DATE_EPOCH when set (reproducible pages), else now.
  static std::string MadeDate();
};

}  // namespace ebomhost

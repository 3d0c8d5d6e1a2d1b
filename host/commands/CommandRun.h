#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/HostOptions.h"
#include "host/batch/BatchRun.h"
#include "host/commands/CommandResult.h"

namespace CLI {
class App;
}

namespace ebomhost {

class HostMessageSink;

// The options every subcommand that reads E-BOM files takes, as given; `host` holds
// them understood once the command line is parsed.
struct CommonOptions {
  HostOptions host;
  std::string unit;
  bool quiet = false;
  bool verbose = false;
  bool keepMissing = false;  // given: the default anyway
  bool dropMissing = false;
};

// The run of one command line. Each subcommand registers itself on CLI11 (its options
// and a callback) through the helpers here; its callback chooses what runs, and
// Execute runs the choice once the whole command line has been parsed: on one file,
// on many through the batch workers, or as a batch worker itself.
class CommandRun {
 public:
  // Runs the command on one file with the library's messages on `sink`.
  using PerFile = std::function<CommandResult(const std::string& file, HostMessageSink& sink)>;
  // Runs a command that needs the library but takes no list of files.
  using Whole = std::function<CommandResult(HostMessageSink& sink)>;
  // Runs a command that needs no library.
  using Plain = std::function<CommandResult()>;

  CommandRun(int argc, char** argv);

  // --unit, --keep-missing, --drop-missing, -q and -v.
  static void AddCommonOptions(CLI::App& command, CommonOptions& common);
  // A subcommand on FILE... with the batch options and the common options.
  CLI::App* AddManyFileCommand(CLI::App& app, const char* name, const char* description, CommonOptions& common,
                               BatchSettings& batch) const;
  // A subcommand on one FILE with the common options.
  static CLI::App* AddOneFileCommand(CLI::App& app, const char* name, const char* description, CommonOptions& common,
                                     std::string& file);

  // The choices a callback makes. `beforeBatch` is asked first when the files go
  // through the workers, and may refuse with HostFailure.
  void ChooseEachFile(const std::string& name, CommonOptions& common, BatchSettings& batch, PerFile run,
                      std::function<void()> beforeBatch = {});
  void ChooseWhole(CommonOptions& common, Whole run);
  void ChoosePlain(Plain run);

  // Runs the chosen command and answers the process's exit code.
  int Execute() const;

 private:
  int m_argc;
  char** m_argv;
  bool m_listGiven;
  std::function<int()> m_chosen;
};

}  // namespace ebomhost

/*
 * Turns a parsed command line into one deferred action and runs it. The helpers register options
 * while CLI11 is being set up, a subcommand's callback then stores a closure through one of the
 * Choose methods, and Execute calls that closure once parsing is over. The closures first turn the
 * raw options into HostOptions, then open a library session where one is needed, and run the
 * command inside Guarded. For many files the same closure either hands over to the batch or, in a
 * worker process, serves files one by one within a single session.
 */
#include "host/commands/CommandRun.h"

#include <cstring>

#include <CLI/CLI.hpp>

#include "frame/TORVEBOMEntryPoints.h"
#include "host/CommandLine.h"
#include "host/HostMessageSink.h"
#include "road/TORVEBOMRoadUnits.h"
#include "host/batch/BatchWorker.h"
#include "host/output/ErrorStream.h"

namespace ebomhost {
namespace {

// The library is initialised once for the run, with its messages routed to stderr.
class LibrarySession {
 public:
  // The sink is a member, so it exists before the library is initialised and is destroyed only
  // after the destructor has finalised it. Library messages therefore have a live sink for the
  // whole session.
  explicit LibrarySession(Verbosity verbosity) : m_sink(verbosity) { TORVEBOMInitialize(); }
  ~LibrarySession() { TORVEBOMFinalize(); }
  // A copy would finalise the library a second time.
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;
  HostMessageSink& Sink() { return m_sink; }

 private:
  HostMessageSink m_sink;
};

// The common options understood into `given.host`; false (said on stderr) for an
// unknown unit or both --keep-missing and --drop-missing.
bool Understand(CommonOptions& given) {
  HostOptions& options = given.host;
  if (given.keepMissing && given.dropMissing) {
    ErrorStream::WriteLine("ebom: --keep-missing and --drop-missing say the opposite; give one (see ebom --help)");
    return false;
  }
  // Only --drop-missing decides: with neither flag given the value is true, the same as with
  // --keep-missing.
  options.keepMissing = !given.dropMissing;
  options.verbosity = given.quiet ? Verbosity::kQuiet : given.verbose ? Verbosity::kVerbose : Verbosity::kNormal;
  // The unit is parsed only when given, so otherwise options.unit keeps the value it had.
  if (!given.unit.empty() && !TORVEBOMRoadUnits::Parse(given.unit, options.unit)) {
    ErrorStream::WriteLine("ebom: unknown unit \"" + given.unit + "\" (see ebom --help)");
    return false;
  }
  return true;
}
// `check --list-codes` reads no file: FILE is not required then.
bool ListsCodes(int argc, char** argv) {
  // Starts at 1 to pass over the program name. The raw arguments are searched because the answer
  // is needed while options are still being registered, before CLI11 has parsed anything.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--list-codes") == 0) return true;
  return false;
}
}  // namespace

CommandRun::CommandRun(int argc, char** argv)
    : m_argc(argc), m_argv(argv), m_listGiven(BatchRun::ListGiven(argc, argv) || ListsCodes(argc, argv)) {}

void CommandRun::AddCommonOptions(CLI::App& command, CommonOptions& common) {
  command.add_option("--unit", common.unit, "Lengths in this unit: MILLIMETER, INCH, METER, ... or mm, in, m, ...");
  // Checked in Understand, so that the help shows no CLI11 "Excludes" beside them.
  command.add_flag("--keep-missing", common.keepMissing, "Keep instances whose part files are missing (the default)");
  command.add_flag("--drop-missing", common.dropMissing,
                   "Leave out instances whose documents are missing or whose part files are not found");
  CLI::Option* quiet = command.add_flag("-q,--quiet", common.quiet, "Show no warnings or progress, only errors");
  CLI::Option* verbose = command.add_flag("-v,--verbose", common.verbose, "Also show information messages");
  // Giving both is a parse error, so the order in which Understand tests quiet and verbose never
  // has to settle a conflict.
  quiet->excludes(verbose);
}

CLI::App* CommandRun::AddManyFileCommand(CLI::App& app, const char* name, const char* description,
                                         CommonOptions& common, BatchSettings& batch) const {
  CLI::App* command = app.add_subcommand(name, description);
  // FILE is required unless a list gives the files, as CLI11 leaves a required
  // positional its value when an option before it takes several.
  command->add_option("FILE", batch.files, "E-BOM files (.xml)")->required(!m_listGiven);
  BatchRun::AddOptions(*command, batch);
  AddCommonOptions(*command, common);
  return command;
}

CLI::App* CommandRun::AddOneFileCommand(CLI::App& app, const char* name, const char* description,
                                        CommonOptions& common, std::string& file) {
  CLI::App* command = app.add_subcommand(name, description);
  command->add_option("FILE", file, "E-BOM file (.xml)")->required();
  AddCommonOptions(*command, common);
  return command;
}

void CommandRun::ChooseEachFile(const std::string& name, CommonOptions& common, BatchSettings& batch,
                                PerFile run, std::function<void()> beforeBatch) {
  // `common` and `batch` are held by reference and read only when Execute runs, so the caller must
  // keep both alive until then.
  m_chosen = [this, name, &common, &batch, run = std::move(run), beforeBatch = std::move(beforeBatch)] {
    if (!Understand(common)) return static_cast<int>(ExitCode::kUsageOrInput);
    // A worker never starts a batch of its own; it falls through to the serving branch below.
    if (!batch.worker && BatchRun::Wanted(batch))
      return Guarded([&]() -> CommandResult {
        // Called inside Guarded and before any worker is started, so a refusal ends the run as an
        // ordinary failure. The batch branch opens no library session in this process.
        if (beforeBatch) beforeBatch();
        batch.progress = common.host.verbosity != Verbosity::kQuiet;
        return BatchRun::Run(name, batch, m_argc, m_argv);
      });
    return Guarded([&]() -> CommandResult {
      // CLI11 lets an empty FILE through when a list or --list-codes was on the command line, so
      // it is checked again here. This also makes files[0] below valid.
      if (batch.files.empty() && !batch.worker)
        throw HostFailure("FILE is required: give E-BOM files or --files-from LIST");
      LibrarySession session(common.host.verbosity);
      if (!batch.worker) return run(batch.files[0], session.Sink());
      // One session serves all the files a worker is given, while each file has its own guard
      // inside the loop.
      return static_cast<ExitCode>(BatchWorker::Serve([&](const std::string& file) {
        return GuardedResult([&] { return run(file, session.Sink()); });
      }));
    });
  };
}

void CommandRun::ChooseWhole(CommonOptions& common, Whole run) {
  // `common` is a reference, so it must outlive this closure; the commands ensure that by having
  // `run` own the shared options that contain it.
  m_chosen = [&common, run = std::move(run)] {
    if (!Understand(common)) return static_cast<int>(ExitCode::kUsageOrInput);
    return Guarded([&] {
      LibrarySession session(common.host.verbosity);
      return run(session.Sink());
    });
  };
}

void CommandRun::ChoosePlain(Plain run) {
  m_chosen = [run = std::move(run)] { return Guarded(run); };
}

// Without a chosen command the answer is the usage exit code.
int CommandRun::Execute() const { return m_chosen ? m_chosen() : static_cast<int>(ExitCode::kUsageOrInput); }

}  // namespace ebomhost

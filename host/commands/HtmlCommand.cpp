/*
 * Builds one interactive HTML page from an E-BOM file, with the structure, the check findings and
 * the BOM tables. HtmlCommand::Run picks the destination and guards the input file, and WritePage
 * does the reading and checking and then streams the page's data as JSON members in a fixed order.
 * A page written to a file goes to a path supplied by TORVEBOMRoadOutputFile and is committed only
 * after the stream has closed without error.
 */
#include "host/commands/HtmlCommand.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "check/TORVEBOMCheck.h"
#include "road/TORVEBOMRoadInputFile.h"
#include "host/ReadTree.h"
#include "road/TORVEBOMRoadOutputFile.h"
#include "host/commands/CommandRun.h"
#include "host/html/HtmlBomData.h"
#include "host/html/HtmlJsonWriter.h"
#include "host/html/HtmlPage.h"
#include "host/html/HtmlPageData.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {

std::unique_ptr<TORVEBOMAssemblyTree> Read(const std::string& input, bool keepMissing, const HostOptions& options) {
  auto tree = std::make_unique<TORVEBOMAssemblyTree>();
  ReadTree(input, options, keepMissing, *tree);
  return tree;
}

// The page: the structure read with missing components kept, so that it can show what
// the default reading drops and why; the BOM tables from the tree `ebom bom` would
// read. The two differ only when the reading drops something with --drop-missing;
// then the first tree is let go before the file is read again.
void WritePage(const std::string& input, const HostOptions& options, std::ostream& out) {
  // Missing components are kept here whatever the options say; `keptMissing` below tells the check
  // and the page which reading the user asked for.
  std::unique_ptr<TORVEBOMAssemblyTree> tree = Read(input, true, options);
  TORVEBOMCheckSettings check;
  check.eBomFile = input;
  check.keptMissing = options.keepMissing;
  const TORVEBOMCheckReport report = TORVEBOMCheck::Run(*tree, check);
  HtmlPageSettings settings;
  settings.file = input;
  settings.made = HtmlCommand::MadeDate();
  settings.unit = options.unit;
  settings.keptMissing = options.keepMissing;
  HtmlPage::Write(out, [&](HtmlJsonWriter& json) {
    json.BeginObject();
    // Must come before the tree may be replaced below, as these members describe the tree that
    // keeps missing components.
    HtmlPageData::WriteMembers(*tree, report, settings, json);
    if (!options.keepMissing && report.counts.removed > 0) {
      tree.reset();
      tree = Read(input, false, options);
    }
    HtmlBomData::WriteMember(*tree, options, json);
    json.EndObject();
  });
}
}  // namespace

std::string HtmlCommand::MadeDate() {
  std::time_t now = std::time(nullptr);
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise make a
    // good value look bad.
    errno = 0;
    const long long value = std::strtoll(epoch, &end, 10);
    // The whole text must be a number that is not negative: `86400` gives 1970-01-02 00:00 UTC,
    // while `12x` or `-5` leaves the current time in place.
    if (errno == 0 && *end == '\0' && value >= 0) now = static_cast<std::time_t>(value);
  }
  std::tm utc{};
  char text[32] = "";
  // The text takes 20 characters for a four-digit year. If the time cannot be broken down, the
  // result is an empty string.
  if (gmtime_r(&now, &utc) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
  return text;
}

ExitCode HtmlCommand::Run(const std::string& input, const std::string& output, const HostOptions& options) {
  TORVEBOMRoadInputFile::Check(input);
  // No output name and `-` both mean standard output, where nothing has to be committed.
  if (output.empty() || output == "-") {
    WritePage(input, options, std::cout);
    return ExitCode::kOk;
  }
  // Tested before the output is opened, because opening it for writing could destroy the input.
  if (TORVEBOMRoadInputFile::IsSameFile(input, output))
    throw HostFailure("refusing to write " + output + ": it is the input file; give another output file");
  TORVEBOMRoadOutputFile written(output);  // the output's folder is tried before a big file is read
  std::ofstream out(written.Path(), std::ios::binary | std::ios::trunc);
  WritePage(input, options, out);
  // Closed before the test, since buffered data may fail to reach the disk only at this point.
  out.close();
  if (!out) throw HostFailure("cannot write " + output + ": " + std::strerror(errno));
  // Last on purpose: an exception from reading, or a failed write, leaves the function before the
  // page is committed.
  written.Commit();
  return ExitCode::kOk;
}

namespace {
struct HtmlOptions {
  CommonOptions common;
  std::string file;
  std::string output;
};
}  // namespace

void AddHtmlCommand(CLI::App& app, CommandRun& run) {
  auto options = std::make_shared<HtmlOptions>();
  CLI::App* html = CommandRun::AddOneFileCommand(
      app, "html", "Write the structure and the BOM as one interactive HTML page", options->common, options->file);
  html->add_option("-o,--output", options->output, "The page to write (default: standard output)");
  html->callback([&run, options] {
    // The return type is spelled out so that the ExitCode from Run converts to a CommandResult,
    // with no summary or findings.
    run.ChooseWhole(options->common, [options](HostMessageSink&) -> CommandResult {
      return HtmlCommand::Run(options->file, options->output, options->common.host);
    });
  });
}

}  // namespace ebomhost

/*
 * Reads one file and writes it as an HTML page, to standard output when the output is empty or
 * "-", otherwise through a temporary file that is committed last. The tree feeds both the
 * missing-component analysis and the page. The user's keepMissing choice does not change the load;
 * it travels to the page as a setting.
 */
#include "host/HtmlCommand.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>

#include "host/InputFile.h"
#include "host/MissingComponentCheck.h"
#include "host/ReadingDocument.h"
#include "host/TemporaryOutput.h"
#include "host/html/HtmlPage.h"
#include "host/html/HtmlPageData.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {

std::string HtmlCommand::MadeDate() {
  std::time_t now = std::time(nullptr);
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  // An empty value needs its own test: strtoll would stop at once on the terminator and give 0,
  // which the check below would accept as 1970.
  if (epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(epoch, &end, 10);
    if (errno == 0 && *end == '\0' && value >= 0) now = static_cast<std::time_t>(value);
  }
  std::tm utc{};
  char text[32] = "";
  // When the time cannot be broken down, the text stays empty.
  if (gmtime_r(&now, &utc) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
  return text;
}

ExitCode HtmlCommand::Run(const std::string& input, const std::string& output, const HostOptions& options) {
  CheckInputFile(input);
  const bool toFile = !output.empty() && output != "-";
  if (toFile && IsSameFile(input, output))
    throw HostFailure("refusing to write " + output + ": it is the input file; give another output file");
  // The output's folder is tried before a big file is read.
  std::unique_ptr<TemporaryOutput> written;
  if (toFile) written = std::make_unique<TemporaryOutput>(output);

  // Missing components stay in the tree, so that the page can show what the default
  // reading drops, and why.
  TORVEBOMAssemblyTree tree;
  {
    // The enclosing block destroys the reading document once the tree is filled, before the
    // analysis and the page are made.
    ReadingDocument reading(input);
    reading.Load(true, options.verbosity != Verbosity::kQuiet);
    reading.Import(tree);
  }
  const CheckReport report = MissingComponentCheck::Analyse(tree, input, {});
  HtmlPageSettings settings;
  settings.file = input;
  settings.made = MadeDate();
  settings.unit = options.unit;
  settings.keptMissing = options.keepMissing;

  if (!toFile) {
    HtmlPage::Write(tree, report, settings, std::cout);
    return ExitCode::kOk;
  }
  std::ofstream out(written->Path(), std::ios::binary | std::ios::trunc);
  HtmlPage::Write(tree, report, settings, out);
  // Closing flushes what is still buffered, so a disk that fills up at the very end shows in the
  // test below. A failed open shows there as well, and in both cases the commit is skipped.
  out.close();
  if (!out) throw HostFailure("cannot write " + output + ": " + std::strerror(errno));
  written->Commit();
  return ExitCode::kOk;
}

}  // namespace ebomhost

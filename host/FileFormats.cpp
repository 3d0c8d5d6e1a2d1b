/*
 * Tells STEP files from E-BOM XML and runs the STEP reader and writer for the host. A path counts
 * as E-BOM unless the STEP reader recognises its name, and ReadOtherFormat answers false for such
 * a path so that the caller can read it as E-BOM. Failures reported by the reader or writer become
 * a HostFailure, while notes and losses go to stderr unless the verbosity is quiet.
 */
#include "host/FileFormats.h"

#include <cstdlib>
#include <ctime>

#include "host/output/ErrorStream.h"
#include "host/HostFailure.h"
#include "road/TORVEBOMRoadInputFile.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "road/TORVEBOMRoadFailure.h"
#include "plugins/step/TORVEBOMStepReader.h"
#include "plugins/step/TORVEBOMStepWriter.h"

namespace ebomhost {
namespace {
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ISO 8601 in UTC; SOURCE_DATE_EPOCH, when set, for files that must come out the same.
std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    // The whole text must be a number: an empty value, "12x" or a negative number leaves the
    // current time in place.
    if (end != epoch && *end == '\0' && seconds >= 0) now = static_cast<std::time_t>(seconds);
  }
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof(buffer), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buffer;
}
}  // namespace

FileFormat FormatOfPath(const std::string& path) {
  return TORVEBOMStepReader::IsStepPath(path) ? FileFormat::kStep : FileFormat::kEbom;
}

bool FormatByName(const std::string& name, FileFormat& format) {
  const std::string lower = Lower(name);
  // The caller's format is set on a match and keeps its old value when the answer is false.
  if (lower == "step" || lower == "stp") format = FileFormat::kStep;
  else if (lower == "xml" || lower == "ebom") format = FileFormat::kEbom;
  else return false;
  return true;
}

bool ReadOtherFormat(const std::string& path, const HostOptions& options, TORVEBOMAssemblyTree& tree) {
  if (FormatOfPath(path) != FileFormat::kStep) return false;
  try {
    TORVEBOMRoadInputFile::Check(path);
  } catch (const TORVEBOMRoadError& error) {
    throw HostFailure(error.what());
  }
  TORVEBOMStepReadReport report;
  if (!TORVEBOMStepReader::Read(path, tree, report))
    throw HostFailure("cannot read " + path + (report.line > 0 ? ", line " + std::to_string(report.line) : "") + ": " +
                      report.error);
  if (!report.notes.empty() && options.verbosity != Verbosity::kQuiet) {
    std::size_t start = 0;
    // The notes arrive as one text split by newlines. For "a\nb" the first round prints "a" (start
    // 0, end 1) and the second prints "b" (start 2, no newline found), where the break ends the
    // loop.
    while (start <= report.notes.size()) {
      const std::size_t end = report.notes.find('\n', start);
      ErrorStream::WriteLine("ebom: note: " + path + ": " + report.notes.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return true;
}

void WriteOtherFormat(const TORVEBOMAssemblyTree& tree, FileFormat format, const std::string& path,
                      const std::string& output, const HostOptions& options) {
  if (format != FileFormat::kStep) throw HostFailure("cannot write " + output + ": no writer for its format");
  TORVEBOMStepWriteOptions settings;
  // Every schema name but AP214, compared without regard to letter case, selects AP242.
  settings.schema = Lower(options.stepSchema) == "ap214" ? TORVEBOMStepSchema::AP214 : TORVEBOMStepSchema::AP242;
  // Taken from the final output, because `path` names the temporary file.
  settings.fileName = BaseName(output);
  settings.timeStamp = TimeStamp();
  settings.preprocessor = "TORVEBOMBase ebom 1.0.1";
  TORVEBOMStepWriteReport report;
  if (!TORVEBOMStepWriter::Write(tree, path, settings, report))
    throw HostFailure("cannot write " + output + ": " + report.error);
  if (!report.lost.empty() && options.verbosity != Verbosity::kQuiet)
    ErrorStream::WriteLine("ebom: warning: " + output + ": " + report.lost);
}

}  // namespace ebomhost

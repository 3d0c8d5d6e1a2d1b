/*
 * Converts one input file to a glTF or GLB scene. Convert checks both paths before it reads
 * anything, fills a tree, rebases its relative paths unless they are to be kept, and has the
 * writer put the scene into a temporary file. The commit comes last, so an exception on the way
 * leaves it undone. Losses are told on stderr and do not stop the conversion.
 */
#include "host/GltfConverter.h"

#include <sys/stat.h>

#include "frame/TORVEBOMDocument.h"
#include "host/output/ErrorStream.h"
#include "host/HostFailure.h"
#include "host/PathRebase.h"
#include "host/ReadTree.h"
#include "host/output/SafeText.h"
#include "road/TORVEBOMRoadInputFile.h"
#include "road/TORVEBOMRoadOutputFile.h"
#include "platform/base/TORVDocumentInformation.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyUnreadText.h"
#include "plugins/gltf/TORVEBOMGltfWriter.h"

namespace ebomhost {
namespace {

// An explicit --to wins over the output's name. The answer of FormatFromName is not looked at
// here, so Convert counts on Writes having accepted the same output and options beforehand.
TORVEBOMGltfSettings SettingsFor(const std::string& input, const std::string& output, const HostOptions& options) {
  TORVEBOMGltfSettings settings;
  if (options.to == "gltf")
    settings.format = TORVEBOMGltfFormat::kGltf;
  else if (options.to == "glb")
    settings.format = TORVEBOMGltfFormat::kGlb;
  else
    TORVEBOMGltfWriter::FormatFromName(output, settings.format);
  settings.up = options.up == 'y' ? TORVEBOMGltfUp::kY : TORVEBOMGltfUp::kZ;
  settings.keepSuppressed = options.keepSuppressed;
  settings.flattenBelow = options.flattenBelow;
  // Relative files are rebased to OUT's folder unless kept as they stand.
  settings.geometryFolder = PathRebase::FolderOf(options.keepPaths ? input : output);
  return settings;
}

void Say(const HostOptions& options, const std::string& text) {
  if (options.verbosity != Verbosity::kQuiet) ErrorStream::WriteLine(text);
}

// Runs after the scene is written and before it is committed. A count of zero stays silent, and
// the wording follows the count where singular and plural differ.
void SayWhatIsLeftOut(const TORVEBOMGltfReport& report, const HostOptions& options) {
  for (const std::string& problem : report.geometryProblems)
    Say(options, "geometry not read: " + TerminalText(problem) + "; its instances stay empty");
  if (report.documentsWithoutGeometry > 0)
    Say(options, std::to_string(report.documentsWithoutGeometry) +
                     (report.documentsWithoutGeometry == 1 ? " placed document has" : " placed documents have") +
                     " no geometry in the scene (only readable STL files give meshes); their instances are empty nodes");
  if (report.suppressedLeftOut > 0)
    Say(options, std::to_string(report.suppressedLeftOut) +
                     (report.suppressedLeftOut == 1 ? " suppressed instance" : " suppressed instances") +
                     " (with what is below them) left out of the scene; --keep-suppressed keeps them");
  if (report.unplacedInstances > 0)
    Say(options, std::to_string(report.unplacedInstances) +
                     (report.unplacedInstances == 1 ? " instance has" : " instances have") +
                     " no placement (no Position): written at the parent's origin, marked \"placement\": \"none\" in extras");
  if (report.replacedTexts > 0)
    Say(options, std::to_string(report.replacedTexts) +
                     " unpaired UTF-16 surrogates in names and values written as U+FFFD");
}
}  // namespace

// The name counts only when --to is empty: with --to step, even an output called out.glb answers
// false.
bool GltfConverter::Writes(const std::string& output, const HostOptions& options) {
  if (options.to == "gltf" || options.to == "glb") return true;
  TORVEBOMGltfFormat format;
  return options.to.empty() && TORVEBOMGltfWriter::FormatFromName(output, format);
}

void GltfConverter::Convert(const std::string& input, const std::string& output, const HostOptions& options) {
  try {
    TORVEBOMRoadInputFile::Check(input);
  } catch (const TORVEBOMRoadError& error) {
    throw HostFailure(error.what());
  }
  if (output.empty()) throw HostFailure("no output file given");
  // Committing the scene over the output would replace the input, so this is refused before
  // anything is written.
  if (TORVEBOMRoadInputFile::IsSameFile(input, output))
    throw HostFailure("refusing to write " + output + ": it is the input file; give another output file");
  TORVEBOMGltfSettings settings = SettingsFor(input, output, options);
  struct stat info;
  // A path that does not exist yet passes, because stat fails on it. stat follows links, so a link
  // to a regular file passes too, while a pipe, a device or a folder is refused.
  if (settings.format == TORVEBOMGltfFormat::kGlb && ::stat(output.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    throw HostFailure("refusing to write " + output +
                      ": a GLB file has its lengths written last, so it goes to a regular file; use --to gltf for a "
                      "pipe or a device");
  // Constructed before the reading, so whatever it refuses is known before the time is spent on a
  // big file.
  TORVEBOMRoadOutputFile written(output);
  TORVEBOMAssemblyTree tree;
  const TORVEBOMRoadRead read = ReadTree(input, options, options.keepMissing, tree);
  // This must go by the same option as geometryFolder in SettingsFor. With input a/x.xml and
  // output b/y.glb, the rebased paths are resolved from b; with keepPaths they stay as written and
  // are resolved from a. Changing one without the other makes the writer look for geometry in the
  // wrong folder.
  if (!options.keepPaths) PathRebase::RebaseTree(tree, input, output, options.verbosity != Verbosity::kQuiet);
  if (options.unit != TORV_UNIT_NONE) Say(options, "--unit has no effect on a glTF scene: its lengths are in metres");

  settings.outputName = output;
  const TORVEBOMGltfReport report = TORVEBOMGltfWriter::Write(tree, written.Path(), settings);
  // A failed write ends with exit code 1, unlike the path refusals above, which take HostFailure's
  // default of 2.
  if (!report.written) throw HostFailure(TerminalText(report.error), ExitCode::kProblemFound);
  SayWhatIsLeftOut(report, options);
  if (read.hasHeader)
    Say(options, "the file's header record is not carried into the glTF scene");
  const std::string unread = TORVEBOMUnreadNamesText(tree);
  if (!unread.empty()) Say(options, output + ": not carried, as the reading does not take them: " + TerminalText(unread));
  // Must stay the last step: the throws above rely on the output not being committed yet.
  written.Commit();
}

}  // namespace ebomhost

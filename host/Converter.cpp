#include "host/Converter.h"

#include <sys/stat.h>

#include "host/FileFormats.h"
#include "host/GltfConverter.h"
#include "host/HostFailure.h"
#include "host/PathRebase.h"
#include "host/ReadTree.h"
#include "host/output/ErrorStream.h"
#include "platform/base/TORVFilePath.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyUnreadText.h"
#include "road/TORVEBOMRoad.h"
#include "road/TORVEBOMRoadInputFile.h"
#include "road/TORVEBOMRoadOutputFile.h"
#include "road/TORVEBOMRoadUnits.h"

namespace ebomhost {
namespace {

// What ebom (and the library) reads back: a name whose last extension is .xml.
bool HasXmlName(const std::string& path) {
  return TORVFilePath(TORVString(path.data(), path.size(), "UTF-8"), false)
      .HasLastExtensionIgnoringCase(TORVString(u"xml"));
}

void CheckOutput(const std::string& input, const std::string& output, FileFormat format) {
  if (output.empty()) throw HostFailure("no output file given");
  if (TORVEBOMRoadInputFile::IsSameFile(input, output))
    throw HostFailure("refusing to write " + output + ": it is the input file; give another output file");
  // A device or a pipe is written as it is; a folder is refused by the output itself.
  struct stat info;
  const bool exists = ::stat(output.c_str(), &info) == 0;
  if (format == FileFormat::kEbom && (!exists || S_ISREG(info.st_mode)) && !HasXmlName(output))
    throw HostFailure("refusing to write " + output +
                      ": an E-BOM file's name ends in .xml, a STEP file's in .stp or .step; give OUT one of them (or .gltf, .glb for a scene)");
}

// OUT's format: --to, else its name (E-BOM for any name but .stp/.step).
FileFormat OutputFormat(const std::string& output, const HostOptions& options) {
  FileFormat format = FormatOfPath(output);
  if (!options.to.empty() && !FormatByName(options.to, format))
    throw HostFailure("unknown output format \"" + options.to + "\" (--to takes xml, step, gltf or glb)");
  return format;
}

void CheckInput(const std::string& input) {
  try {
    TORVEBOMRoadInputFile::Check(input);
  } catch (const TORVEBOMRoadError& error) {
    throw HostFailure(error.what());
  }
}
}  // namespace

void Converter::Convert(const std::string& input, const std::string& output, const HostOptions& options) {
  // The one place that chooses the writer of OUT.
  if (GltfConverter::Writes(output, options)) return GltfConverter::Convert(input, output, options);
  Convert(input, output, options, [&](TORVEBOMAssemblyTree& tree) {
    if (!options.keepPaths) PathRebase::RebaseTree(tree, input, output, options.verbosity != Verbosity::kQuiet);
  });
}

void Converter::Convert(const std::string& input, const std::string& output, const HostOptions& options,
                        const TreeEdit& edit) {
  const FileFormat format = OutputFormat(output, options);
  CheckInput(input);
  CheckOutput(input, output, format);
  std::string lost;
  std::string unread;
  if (FormatOfPath(input) != FileFormat::kEbom || format != FileFormat::kEbom) {
    // Another format on either side: its road from the host's formats, E-BOM through the road.
    TORVEBOMRoadOutputFile written(output);
    TORVEBOMAssemblyTree tree;
    ReadTree(input, options, options.keepMissing, tree);
    TORVEBOMRoadUnits::Change(tree, options.unit);
    edit(tree);
    unread = TORVEBOMUnreadNamesText(tree);
    if (format == FileFormat::kEbom) {
      lost = RootIdentityNotCarried(tree);
      TORVEBOMRoadOptions road = RoadOptions(options.keepMissing);
      try {
        ShowMessages(TORVEBOMRoad::WriteFile(tree, output, road));
      } catch (const TORVEBOMRoadError& error) {
        ShowMessages(error.Failure(), options.verbosity);
        throw HostFailure(error.what());
      }
    } else {
      WriteOtherFormat(tree, format, written.Path(), output, options);
      written.Commit();
    }
  } else {
    TORVEBOMRoadOptions road = RoadOptions(options.keepMissing);
    road.unit = options.unit;
    ProgressLine line(input, options);
    line.Attach(road);
    try {
      ShowMessages(TORVEBOMRoad::Translate(input, output, road, [&](TORVEBOMAssemblyTree& tree, const TORVEBOMRoadRead& read) {
        line.Clear();
        ShowRead(input, read, options.verbosity);
        edit(tree);
        lost = RootIdentityNotCarried(tree);
        unread = TORVEBOMUnreadNamesText(tree);
      }));
    } catch (const TORVEBOMRoadError& error) {
      line.Clear();
      ShowMessages(error.Failure(), options.verbosity);
      throw HostFailure(error.what());
    }
  }
  if (options.verbosity == Verbosity::kQuiet) return;
  if (!lost.empty()) ErrorStream::WriteLine(output + ": " + lost);
  if (!unread.empty()) ErrorStream::WriteLine(output + ": not carried, as the reading does not take them: " + unread);
}

std::string Converter::RootIdentityNotCarried(const TORVEBOMAssemblyTree& tree) {
  const TORVEBOMAssemblyNode* root = tree.GetNode(tree.GetRoot());
  if (root == nullptr) return std::string();
  std::string names;
  if (!root->pid.isEmpty()) names = "PID";
  if (!root->pname.isEmpty()) names += names.empty() ? "PName" : " and PName";
  if (names.empty()) return std::string();
  return "the Root element's " + names + " not carried: an E-BOM Root is written with a GUID only";
}

}  // namespace ebomhost

#include "WritingRoad.h"

#include <memory>

#include "RoadFailure.h"
#include "plugins/gltf/TORVEBOMGltfWriter.h"
#include "road/TORVEBOMRoad.h"
#include "road/TORVEBOMRoadOutputFile.h"

namespace torvebompy {
namespace {

// The folder of a file path (UTF-8), "." for a bare name.
std::string FolderOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

std::vector<std::string> WriteScene(const AssemblyData& data, const std::string& path,
                                    TORVEBOMRoadOutputFile& output) {
  TORVEBOMGltfSettings settings;
  TORVEBOMGltfWriter::FormatFromName(path, settings.format);
  settings.outputName = path;
  // The tree's relative files are as the opened file names them.
  settings.geometryFolder = FolderOf(data.absolutePath.empty() ? path : data.absolutePath);
  const TORVEBOMGltfReport report = TORVEBOMGltfWriter::Write(data.tree, output.Path(), settings);
  if (!report.written) throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::Write, path, report.error);
  std::vector<std::string> notes;
  for (const std::string& problem : report.geometryProblems)
    notes.push_back("geometry not read: " + problem + "; its instances stay empty");
  if (report.documentsWithoutGeometry > 0)
    notes.push_back(std::to_string(report.documentsWithoutGeometry) +
                    " placed documents have no geometry in the scene (only readable STL files give meshes)");
  if (report.suppressedLeftOut > 0)
    notes.push_back(std::to_string(report.suppressedLeftOut) + " suppressed instances left out of the scene");
  if (report.unplacedInstances > 0)
    notes.push_back(std::to_string(report.unplacedInstances) +
                    " instances have no placement: written at the parent's origin, marked in extras");
  if (report.replacedTexts > 0)
    notes.push_back(std::to_string(report.replacedTexts) + " unpaired UTF-16 surrogates written as U+FFFD");
  return notes;
}
}  // namespace

std::vector<std::string> WriteAssembly(const AssemblyData& data, const std::string& path) {
  TORVEBOMGltfFormat format;
  if (TORVEBOMGltfWriter::FormatFromName(path, format)) {
    if (data.tree.GetRoot() == TORVEBOMAssemblyTree::kNone)
      throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::Write, path,
                              "cannot write " + path + ": the assembly has no root node");
    TORVEBOMRoadOutputFile output(path, TORVEBOMRoadOutputFile::Special::kRefuse);
    std::vector<std::string> notes = WriteScene(data, path, output);
    output.Commit();
    return notes;
  }
  TORVEBOMRoadOptions options;
  options.keepMissing = data.keepMissing;
  TORVEBOMRoad::WriteFile(data.tree, path, options);
  return {};
}

}  // namespace torvebompy

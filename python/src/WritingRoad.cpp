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
// A write that failed without saying why ("cannot write FILE") gets the library's last
// error as its reason, since Python has no stderr lines beside the exception to say it.
[[noreturn]] void WithLastError(const TORVEBOMRoadError& error) {
  TORVEBOMRoadFailure failure = error.Failure();
  if (failure.kind != TORVEBOMRoadFailureKind::Write || failure.words != "cannot write " + failure.path) throw error;
  for (auto message = failure.messages.rbegin(); message != failure.messages.rend(); ++message) {
    if (message->kind != TORVMessageKind::Error) continue;
    // "Writing of .out.xml.XXXX failed: File too large.": the reason, without the
    // temporary file's name that means nothing to the caller.
    const std::size_t colon = message->text.rfind(": ");
    std::string reason = colon == std::string::npos ? message->text : message->text.substr(colon + 2);
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    if (reason.empty()) continue;
    failure.words += ": " + reason;
    throw TORVEBOMRoadError(std::move(failure));
  }
  throw error;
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
  try {
    TORVEBOMRoad::WriteFile(data.tree, path, options);
  } catch (const TORVEBOMRoadError& error) {
    WithLastError(error);
  }
  return {};
}

}  // namespace torvebompy

#include "WritingRoad.h"

#include <memory>

#include "MessageCapture.h"
#include "OptionGate.h"
#include "RoadFailure.h"
#include "frame/TORVEBOMDocument.h"
#include "host/CountedDocument.h"
#include "host/TemporaryOutput.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "plugins/gltf/TORVEBOMGltfWriter.h"

namespace torvebompy {
namespace {

// The library's last error, naming the output where it names the temporary file.
std::string Reason(const MessageCapture& messages, const std::string& temporary, const std::string& path) {
  std::string error = messages.LastError();
  for (std::size_t at = error.find(temporary); at != std::string::npos; at = error.find(temporary, at + path.size()))
    error.replace(at, temporary.size(), path);
  return error.empty() ? std::string() : ": " + error;
}

// The folder of a file path (UTF-8), "." for a bare name.
std::string FolderOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

std::vector<std::string> WriteScene(const AssemblyData& data, const std::string& path,
                                    ebomhost::TemporaryOutput& output) {
  TORVEBOMGltfSettings settings;
  TORVEBOMGltfWriter::FormatFromName(path, settings.format);
  settings.outputName = path;
  // The tree's relative files are as the opened file names them.
  settings.geometryFolder = FolderOf(data.absolutePath.empty() ? path : data.absolutePath);
  const TORVEBOMGltfReport report = TORVEBOMGltfWriter::Write(data.tree, output.Path(), settings);
  if (!report.written) throw RoadFailure::Other(report.error);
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
  if (data.tree.GetRoot() == TORVEBOMAssemblyTree::kNone)
    throw RoadFailure::Other("cannot write " + path + ": the assembly has no root node");
  std::unique_ptr<ebomhost::TemporaryOutput> output;
  try {
    output = std::make_unique<ebomhost::TemporaryOutput>(path, ebomhost::TemporaryOutput::Special::kRefuse);
  } catch (const ebomhost::FileFailure& failure) {
    throw RoadFailure::From(failure, path);
  }
  TORVEBOMGltfFormat format;
  if (TORVEBOMGltfWriter::FormatFromName(path, format)) {
    std::vector<std::string> notes = WriteScene(data, path, *output);
    try {
      output->Commit();
    } catch (const ebomhost::FileFailure& failure) {
      throw RoadFailure::From(failure, path);
    }
    return notes;
  }
  MessageCapture messages;
  {
    ebomhost::CountedDocument document(ebomhost::CountedDocument::Kind::kWriting, output->Path());
    if (!document) throw RoadFailure::Other("cannot open a document for " + output->Path() + ": out of memory");
    OptionGate::Pass pass(OptionGate::Instance(), data.keepMissing);
    document->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(data.keepMissing));
    if (pass.MustApply()) document->ProcessUserOptions();
    pass.Applied();
    TORVRepType type(TORVString(u"Assembly"));
    TORVExportRepresentation* made = nullptr;
    const TORVResult found = document->GetKestrelExportRep(type, made);
    std::unique_ptr<TORVExportRepresentation> exporter(made);
    if (found.IsFailure() || exporter == nullptr)
      throw RoadFailure::Other("cannot write " + path + ": the export plug-in TORVEBOMAssemblyExporter is not available");
    if (exporter->Export(const_cast<TORVEBOMAssemblyTree*>(&data.tree)).IsFailure())
      throw RoadFailure::Other("cannot write " + path + Reason(messages, output->Path(), path));
    if (document->DoSave().IsFailure())
      throw RoadFailure::Other("cannot write " + path + ": the file is not complete" +
                               Reason(messages, output->Path(), path));
  }
  try {
    output->Commit();
  } catch (const ebomhost::FileFailure& failure) {
    throw RoadFailure::From(failure, path);
  }
  return {};
}

}  // namespace torvebompy

#include "WritingRoad.h"

#include <memory>

#include "MessageCapture.h"
#include "OptionGate.h"
#include "RoadFailure.h"
#include "frame/TORVEBOMDocument.h"
#include "host/CountedDocument.h"
#include "host/TemporaryOutput.h"
#include "platform/calyx/TORVExportRepresentation.h"

namespace torvebompy {
namespace {

// The library's last error, naming the output where it names the temporary file.
std::string Reason(const MessageCapture& messages, const std::string& temporary, const std::string& path) {
  std::string error = messages.LastError();
  for (std::size_t at = error.find(temporary); at != std::string::npos; at = error.find(temporary, at + path.size()))
    error.replace(at, temporary.size(), path);
  return error.empty() ? std::string() : ": " + error;
}
}  // namespace

void WriteAssembly(const AssemblyData& data, const std::string& path) {
  if (data.tree.GetRoot() == TORVEBOMAssemblyTree::kNone)
    throw RoadFailure::Other("cannot write " + path + ": the assembly has no root node");
  std::unique_ptr<ebomhost::TemporaryOutput> output;
  try {
    output = std::make_unique<ebomhost::TemporaryOutput>(path, ebomhost::TemporaryOutput::Special::kRefuse);
  } catch (const ebomhost::FileFailure& failure) {
    throw RoadFailure::From(failure, path);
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
}

}  // namespace torvebompy

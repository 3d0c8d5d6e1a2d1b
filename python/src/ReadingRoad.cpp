#include "ReadingRoad.h"

#include <memory>

#include "MessageCapture.h"
#include "OptionGate.h"
#include "RoadFailure.h"
#include "Units.h"
#include "frame/TORVEBOMDocument.h"
#include "host/CountedDocument.h"
#include "host/InputFile.h"
#include "host/MessageWords.h"
#include "host/TreeImport.h"

namespace torvebompy {
namespace {

std::string Reason(const MessageCapture& messages, const char* fallback) {
  std::string error = messages.LastError();
  return error.empty() ? std::string(fallback) : error;
}

void Load(TORVEBOMDocument& document, const std::string& path, bool keepMissing, const MessageCapture& messages) {
  OptionGate::Pass pass(OptionGate::Instance(), keepMissing);
  document.SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(keepMissing));
  if (pass.MustApply()) document.ProcessUserOptions();
  pass.Applied();
  if (document.DoLoadHeader().IsFailure())
    throw RoadFailure::Other("cannot read " + path + ": an E-BOM file's name ends in .xml");
  const TORVResult loaded = document.DoLoad();
  if (loaded.IsSuccess()) return;
  int line = 0;
  int column = 0;
  std::string where;
  if (messages.FindPosition(line, column, where)) {
    if (ebomhost::IsEntityExpansionLimit(where))
      throw RoadFailure::Other("cannot read " + path + ": " + ebomhost::EntityExpansionRefused(line, column));
    throw RoadFailure::Parse(where, path, line, column);
  }
  TORVEBOMObject* model = nullptr;
  document.GetEBOMObject(model);
  const std::string namespaced = model == nullptr ? ebomhost::NamespacedRootWords(path) : std::string();
  if (!namespaced.empty()) throw RoadFailure::Other(path + ": not an E-BOM file: " + namespaced);
  if (model != nullptr && loaded.GetCode() == TORV_E_NOTREADY)
    throw RoadFailure::Other("cannot read " + path + ": it has no root assembly");
  throw RoadFailure::Other("cannot read " + path + ": " + Reason(messages, "it is not a well-formed E-BOM file"));
}

}  // namespace

AssemblyRef ReadAssembly(const std::string& path, bool keepMissing, TORVUnit unit) {
  try {
    ebomhost::CheckInputFile(path);
  } catch (const ebomhost::FileFailure& failure) {
    throw RoadFailure::From(failure, path);
  }
  auto data = std::make_shared<AssemblyData>();
  data->path = path;
  data->keepMissing = keepMissing;
  MessageCapture messages;
  {
    ebomhost::CountedDocument document(ebomhost::CountedDocument::Kind::kReading, path);
    if (!document) throw RoadFailure::Other("cannot open a document for " + path + ": out of memory");
    Load(document.Get(), path, keepMissing, messages);
    try {
      data->droppedLine = ebomhost::DroppedLine(ebomhost::ImportTree(document.Get(), path, data->tree));
    } catch (const ebomhost::HostFailure& failure) {
      throw RoadFailure::Other(failure.what());
    }
  }
  data->fileUnit = data->tree.GetUnit();
  if (unit != TORV_UNIT_NONE) ChangeUnit(data->tree, unit);
  data->messages = messages.Lines();
  return data;
}

}  // namespace torvebompy

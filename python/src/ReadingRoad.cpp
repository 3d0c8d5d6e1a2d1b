/*
 * Reads one assembly file into a fresh, shared AssemblyData: the tree is filled in place, and the
 * unit, the dropped text and the messages of the read are stored beside it.
 */
#include "ReadingRoad.h"

#include <memory>

#include "road/TORVEBOMRoad.h"
#include "road/TORVEBOMRoadWords.h"

namespace torvebompy {

AssemblyRef ReadAssembly(const std::string& path, bool keepMissing, TORVUnit unit) {
  auto data = std::make_shared<AssemblyData>();
  data->path = path;
  data->keepMissing = keepMissing;
  TORVEBOMRoadOptions options;
  options.keepMissing = keepMissing;
  options.unit = unit;
  const TORVEBOMRoadRead read = TORVEBOMRoad::ReadFile(path, options, data->tree);
  data->fileUnit = read.fileUnit;
  data->droppedLine = read.DroppedText();
  data->messages.reserve(read.messages.size());
  // Each message is taken by value, so rewording a warning changes only this copy.
  for (TORVEBOMRoadMessage message : read.messages) {
    if (message.kind == TORVMessageKind::Warning) message.text = TORVEBOMRoadWords::ExternalEntityWords(message.text);
    data->messages.push_back(TORVEBOMRoadMessageCapture::Line(message));
  }
  return data;
}

}  // namespace torvebompy

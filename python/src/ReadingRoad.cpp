#include "ReadingRoad.h"

#include <memory>

#include "road/TORVEBOMRoad.h"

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
  for (const TORVEBOMRoadMessage& message : read.messages)
    data->messages.push_back(TORVEBOMRoadMessageCapture::Line(message));
  return data;
}

}  // namespace torvebompy

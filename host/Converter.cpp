#include "host/Converter.h"

#include "host/HostFailure.h"
#include "host/PathRebase.h"
#include "host/ReadTree.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "road/TORVEBOMRoad.h"

namespace ebomhost {

void Converter::Convert(const std::string& input, const std::string& output, const HostOptions& options) {
  Convert(input, output, options, [&](TORVEBOMAssemblyTree& tree) {
    if (!options.keepPaths) PathRebase::RebaseTree(tree, input, output, options.verbosity != Verbosity::kQuiet);
  });
}

void Converter::Convert(const std::string& input, const std::string& output, const HostOptions& options,
                        const TreeEdit& edit) {
  TORVEBOMRoadOptions road = RoadOptions(options.keepMissing);
  road.unit = options.unit;
  ProgressLine line(input, options);
  line.Attach(road);
  try {
    ShowMessages(TORVEBOMRoad::Translate(input, output, road, [&](TORVEBOMAssemblyTree& tree, const TORVEBOMRoadRead& read) {
      line.Clear();
      ShowMessages(read);
      edit(tree);
    }));
  } catch (const TORVEBOMRoadError& error) {
    line.Clear();
    ShowMessages(error.Failure(), options.verbosity);
    throw HostFailure(error.what());
  }
}

}  // namespace ebomhost

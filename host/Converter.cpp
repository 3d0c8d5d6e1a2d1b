#include "host/Converter.h"

#include "host/HostFailure.h"
#include "host/PathRebase.h"
#include "host/ReadTree.h"
#include "host/output/ErrorStream.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyUnreadText.h"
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
  std::string lost;
  std::string unread;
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

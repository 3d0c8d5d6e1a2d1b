/*
 * Runs the checks on one assembly tree and gathers their findings, counts and removed instances
 * into a single report. The counts that come straight from the tree and the findings about the
 * file are made first; then six checks run in parallel, and their lists are merged once all have
 * ended. The checks on documents and representations come last, because the former needs the
 * documents that the missing-component check has collected.
 */
#include "check/TORVEBOMCheck.h"

#include <functional>
#include <future>
#include <iterator>
#include <vector>

#include "check/internal/TORVEBOMCodes.h"
#include "check/internal/TORVEBOMFindingList.h"
#include "check/internal/TORVEBOMMissingChecks.h"
#include "check/internal/TORVEBOMRefLinkCycles.h"
#include "check/internal/TORVEBOMStructureChecks.h"
#include "check/internal/TORVEBOMTransformChecks.h"
#include "check/internal/TORVEBOMUsageChecks.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyUnreadText.h"

namespace {
void CheckReplacedRoots(const TORVEBOMAssemblyTree& tree, TORVEBOMFindingList& findings) {
  for (int i = 0; i < tree.GetReplacedRootCount(); ++i) {
    const TORVEBOMAssemblyReplacedRoot& replaced = *tree.GetReplacedRoot(i);
    findings.AddForFile(TORVEBOMCodes::kRootReplaced,
                        "the Root element at line " + std::to_string(replaced.line) +
                            " replaced the root assembly read before it (" + std::to_string(replaced.instances) +
                            " instances dropped)");
  }
}

void CheckUnreadNames(const TORVEBOMAssemblyTree& tree, TORVEBOMFindingList& findings) {
  if (tree.GetUnreadNameCount() == 0) return;
  findings.AddForFile(TORVEBOMCodes::kNotRead,
                      "elements and attributes the reading does not take: " + TORVEBOMUnreadNamesText(tree));
}

void Count(const TORVEBOMAssemblyTree& tree, TORVEBOMCheckCounts& counts) {
  counts.documents = tree.GetDocumentCount();
  counts.references = tree.GetReferenceCount();
  for (int i = 0; i < tree.GetReferenceCount(); ++i) {
    const TORVEBOMAssemblyReference& reference = *tree.GetReference(i);
    // A reference with both a light and a detailed representation adds two here; if just the light
    // one has a shape document, it adds one to the bound count.
    counts.representations += (reference.hasLight ? 1 : 0) + (reference.hasDetailed ? 1 : 0);
    counts.boundRepresentations += (reference.hasLight && reference.light.shapeDocument >= 0 ? 1 : 0) +
                                   (reference.hasDetailed && reference.detailed.shapeDocument >= 0 ? 1 : 0);
  }
  // Node 0 is the root, which is no instance: five nodes give 4, and an empty tree gives 0 instead
  // of -1.
  counts.instances = tree.GetNodeCount() > 0 ? tree.GetNodeCount() - 1 : 0;
  for (int node = 1; node < tree.GetNodeCount(); ++node)
    if (tree.GetNode(node)->document != TORVEBOMAssemblyTree::kNone) ++counts.linked;
}
}  // namespace

TORVEBOMCheckReport TORVEBOMCheck::Run(const TORVEBOMAssemblyTree& tree, const TORVEBOMCheckSettings& settings) {
  TORVEBOMCheckReport report;
  Count(tree, report.counts);
  TORVEBOMFindingList findings(tree, settings.maxPathComponents);
  CheckReplacedRoots(tree, findings);
  CheckUnreadNames(tree, findings);
  std::vector<int> missingDocuments;
  if (tree.GetRoot() != TORVEBOMAssemblyTree::kNone) {
    const std::function<void(TORVEBOMFindingList&)> checks[] = {
        [&](TORVEBOMFindingList& list) {
          // Of the parallel checks this one alone is handed the report and missingDocuments; the
          // others get just their list, so these need no lock.
          missingDocuments = TORVEBOMCheckMissingComponents(list, settings, report.counts, report.removed);
        },
        TORVEBOMCheckRefLinkCycles, TORVEBOMCheckTransforms,      TORVEBOMCheckIdentifiers,
        TORVEBOMCheckDoublePlacements, TORVEBOMCheckParamTypes,
    };
    // The checks only read the tree, each into a list of its own, so they run at once:
    // on a million instances that is the difference between a tenth and a fiftieth of
    // the reading's time. Where no thread can be had, a check runs when waited for.
    std::vector<TORVEBOMFindingList> lists;
    lists.reserve(std::size(checks));
    for (std::size_t i = 0; i < std::size(checks); ++i) lists.emplace_back(tree, settings.maxPathComponents);
    {
      std::vector<std::future<void>> running;
      // The lists are complete before the first check starts, since growing the vector later could
      // move them away from the references the threads hold.
      for (std::size_t i = 0; i < std::size(checks); ++i)
        running.push_back(std::async(std::launch::async | std::launch::deferred, checks[i], std::ref(lists[i])));
      // get() rethrows what a check threw; the futures' destructors then still wait for running
      // threads, so the lists outlive them.
      for (std::future<void>& check : running) check.get();
    }
    // Merging follows the array, not the order in which the checks end, so thread timing does not
    // change it.
    for (TORVEBOMFindingList& list : lists) findings.Append(std::move(list));
  }
  TORVEBOMCheckUnusedDocuments(findings, missingDocuments);
  TORVEBOMCheckRepresentations(findings);
  report.findings = findings.Take();
  return report;
}

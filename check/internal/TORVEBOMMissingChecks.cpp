/*
 * Turns the results of the pruning rule into findings and fills in the removed and unresolved
 * counts. For an entry of the rule it chooses the code by reason and reading mode, words the text
 * and, for a dropped instance, looks in the search folders for the file. The documents behind the
 * entries go back to the caller, which passes them on to the check for unused documents.
 */
#include "check/internal/TORVEBOMMissingChecks.h"

#include "check/TORVEBOMCheck.h"
#include "check/internal/TORVEBOMCodes.h"
#include "check/internal/TORVEBOMFindingList.h"
#include "check/internal/TORVEBOMPruningRule.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
TORVString FromUtf8(const std::string& text) { return TORVString(text.data(), text.size(), "UTF-8"); }

// Where a file of the document's name is in one of the folders; empty when nowhere.
std::string FoundIn(const std::vector<std::string>& folders, const TORVString& documentPath) {
  TORVFilePath path(documentPath, false);
  const std::string name = path.GetName().toUTF8();
  for (const std::string& folder : folders) {
    std::vector<std::string> candidates;
    // The whole relative path goes before the bare name: for folder "/lib" and path "sub/x.prt"
    // the tries are "/lib/sub/x.prt", then "/lib/x.prt". The first folder with a hit wins.
    if (!path.IsAbsolute() && !path.IsEmpty()) candidates.push_back(folder + "/" + documentPath.toUTF8());
    if (!name.empty()) candidates.push_back(folder + "/" + name);
    for (const std::string& candidate : candidates)
      if (TORVFilePath(FromUtf8(candidate), false).DoesFileExist()) return candidate;
  }
  return std::string();
}

// The reading mode matters for two reasons: a file not found is L104 when missing components are
// kept, else L102. The two RefLink reasons have the same code in both modes.
const char* Code(const TORVEBOMMissingComponent& missing, bool keptMissing) {
  namespace C = TORVEBOMCodes;
  switch (missing.reason) {
    case TORVEBOMMissingReason::MarkedMissing:
      return keptMissing ? C::kKeptMarkedMissing : C::kDroppedMarkedMissing;
    case TORVEBOMMissingReason::FileNotFound:
      return keptMissing ? C::kKeptFileNotFound : C::kDroppedFileNotFound;
    case TORVEBOMMissingReason::NoRefLink:
      return C::kNoRefLink;
    case TORVEBOMMissingReason::NotRegistered:
      break;
  }
  return C::kUnregisteredRefLink;
}

std::string Text(const TORVEBOMAssemblyTree& tree, const TORVEBOMMissingComponent& missing) {
  switch (missing.reason) {
    case TORVEBOMMissingReason::MarkedMissing:
      return "document " + TORVEBOMQuoted(tree.GetDocument(missing.document)->name) + " is marked missing (" +
             missing.triedPath + ")";
    case TORVEBOMMissingReason::FileNotFound:
      if (missing.triedPath.empty())
        return "document " + TORVEBOMQuoted(tree.GetDocument(missing.document)->name) + " names no file";
      return "document " + TORVEBOMQuoted(tree.GetDocument(missing.document)->name) +
             ": file not found: " + missing.triedPath;
    case TORVEBOMMissingReason::NoRefLink:
      return "the instance has no RefLink id, empty or absent: it names no document";
    case TORVEBOMMissingReason::NotRegistered:
      break;
  }
  return "RefLink " + TORVEBOMQuoted(tree.GetNode(missing.node)->refLinkId) +
         " names no registered document or reference";
}
}  // namespace

std::vector<int> TORVEBOMCheckMissingComponents(TORVEBOMFindingList& findings, const TORVEBOMCheckSettings& settings,
                                                TORVEBOMCheckCounts& counts, std::vector<int>& removed) {
  const TORVEBOMAssemblyTree& tree = findings.Tree();
  TORVEBOMPruningRule rule(tree, settings.eBomFile);
  const std::vector<TORVEBOMMissingComponent> missing = rule.Apply();
  removed = rule.Removed(missing);
  counts.removed = static_cast<int>(removed.size());
  std::vector<int> documents;
  for (const TORVEBOMMissingComponent& component : missing) {
    // Entries for an unregistered or empty RefLink carry document -1 and are skipped. A document
    // missing on several instances is listed once per instance.
    if (component.document >= 0) documents.push_back(component.document);
    // An instance adds one at most: the rule makes NotRegistered entries for a non-empty id and
    // NoRefLink entries for an empty one.
    if (component.reason == TORVEBOMMissingReason::NotRegistered || component.reason == TORVEBOMMissingReason::NoRefLink)
      ++counts.unresolved;
    std::string text = Text(tree, component);
    // `dropped` is the rule's verdict and is set even when the reading keeps missing components.
    // It comes with a document, so the index used below is valid.
    if (component.dropped) {
      const std::string foundAt = FoundIn(settings.searchFolders, tree.GetDocument(component.document)->filePath);
      if (!foundAt.empty()) text += "; a file of that name is at " + foundAt;
    }
    findings.AddForNode(Code(component, settings.keptMissing), component.node, component.document, std::move(text));
  }
  return documents;
}

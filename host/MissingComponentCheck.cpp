/*
 * Predicts which instances the default link pass would drop from a tree that was read with missing
 * components kept, and words the result for the terminal. Analyse first takes the totals, then
 * walks the tree once, checking transforms on entering a node and deciding its fate on leaving it,
 * when its children are already settled. A second walk counts the removed nodes. Print, Verdict
 * and Reason work from the finished report, whose node and document indexes are valid only for the
 * tree that was analysed, so that same tree must be passed to them.
 */
#include "host/MissingComponentCheck.h"

#include <algorithm>
#include <map>

#include "host/SafeText.h"
#include "host/TransformCheck.h"
#include "host/TreeText.h"
#include "platform/base/TORVFilePath.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace ebomhost {
namespace {
using Tree = TORVEBOMAssemblyTree;

constexpr int kPathComponents = 32;

// The document the pass finds under the empty key, which it looks up like any other:
// one registered with an empty identifier, else with an empty name.
int EmptyKeyDocument(const Tree& tree) {
  // Identifiers of the whole table are tried before names, so a later document with an empty
  // identifier wins over an earlier one with an empty name.
  for (bool byName : {false, true}) {
    for (int i = 0; i < tree.GetDocumentCount(); ++i) {
      const TORVEBOMAssemblyDocument& document = *tree.GetDocument(i);
      if (document.role == TORVEBOMDocumentRole::Root) continue;
      if ((byName ? document.name : document.identifier).isEmpty()) return i;
    }
  }
  return Tree::kNone;
}

// Tries the folders in the order given, and in each the relative path before the bare name. For
// "a/b.prt" and the folder "lib" that is "lib/a/b.prt", then "lib/b.prt". An absolute path is
// looked up by its name alone, and an empty result means no candidate exists.
std::string FoundIn(const std::vector<std::string>& folders, const TORVString& documentPath) {
  TORVFilePath path(documentPath, false);
  const std::string name = Utf8(path.GetName());
  for (const std::string& folder : folders) {
    std::vector<std::string> candidates;
    if (!path.IsAbsolute() && !path.IsEmpty()) candidates.push_back(folder + "/" + Utf8(documentPath));
    if (!name.empty()) candidates.push_back(folder + "/" + name);
    for (const std::string& candidate : candidates)
      if (TORVFilePath(FromUtf8(candidate), false).DoesFileExist()) return candidate;
  }
  return std::string();
}

// A name or path from the file, on one terminal line.
std::string Shown(const TORVString& text) { return TerminalText(Utf8(text)); }
}  // namespace

CheckReport MissingComponentCheck::Analyse(const TORVEBOMAssemblyTree& tree, const std::string& eBomFile,
                                           const std::vector<std::string>& searchFolders) {
  CheckReport report;
  report.documents = tree.GetDocumentCount();
  report.references = tree.GetReferenceCount();
  for (int i = 0; i < tree.GetReferenceCount(); ++i) {
    const TORVEBOMAssemblyReference& reference = *tree.GetReference(i);
    // The shape document of a representation counts only when the flag says the representation is
    // present, so the bound count cannot exceed this one.
    report.representations += (reference.hasLight ? 1 : 0) + (reference.hasDetailed ? 1 : 0);
    report.boundRepresentations += (reference.hasLight && reference.light.shapeDocument >= 0 ? 1 : 0) +
                                   (reference.hasDetailed && reference.detailed.shapeDocument >= 0 ? 1 : 0);
  }
  for (int i = 0; i < tree.GetReplacedRootCount(); ++i) report.replacedRoots.push_back(*tree.GetReplacedRoot(i));
  const int root = tree.GetRoot();
  // Without a root there is nothing to walk; the report then holds just the table totals and the
  // replaced roots.
  if (root == Tree::kNone) return report;

  const TORVFilePath eBom(FromUtf8(eBomFile), false);
  const int emptyKey = EmptyKeyDocument(tree);
  std::map<int, std::pair<bool, std::string>> files;  // per document: found, path tried
  // Many instances can share a document, so each file is resolved and tested on disk once. The
  // returned reference stays valid while more entries are added, because a std::map does not move
  // its elements.
  auto fileOf = [&](int document) -> const std::pair<bool, std::string>& {
    auto known = files.find(document);
    if (known != files.end()) return known->second;
    TORVFilePath resolved =
        TORVFilePath(tree.GetDocument(document)->filePath, false).ResolveAgainst(eBom, false);
    return files.emplace(document, std::make_pair(resolved.DoesFileExist(), Utf8(resolved.GetString())))
        .first->second;
  };

  const std::size_t count = static_cast<std::size_t>(tree.GetNodeCount());
  std::vector<int> remaining(count, 0);  // children left after the pass, per node
  std::vector<int> size(count, 1);       // nodes in the subtree
  std::vector<char> dropped(count, 0);
  // The pass settles a node's subtree before it tests the node: a post-order walk.
  for (TORVEBOMAssemblyWalker walk(tree); walk.Next();) {
    const int node = walk.GetNode();
    const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
    if (walk.GetStep() == TORVEBOMWalkStep::Enter) {
      for (const std::string& problem : TransformCheck::Problems(values.transform))
        report.warnings.push_back({node, problem});
      continue;
    }
    const int parent = tree.GetParent(node);
    // The children of this node have been left before it, so its own size is final when it is
    // added to the parent's.
    if (parent != Tree::kNone) size[static_cast<std::size_t>(parent)] += size[static_cast<std::size_t>(node)];
    // The default reason and dropped == false of MissingComponent fit this finding as they are.
    // The root is tested here too, as it is skipped only further down.
    if (!values.refLinkId.isEmpty() && values.document == Tree::kNone && values.reference == Tree::kNone &&
        values.sourceDocument == Tree::kNone) {
      MissingComponent missing;
      missing.node = node;
      report.missing.push_back(missing);
    }
    if (node == root) continue;
    ++report.instances;
    if (values.document != Tree::kNone) ++report.linked;
    // A node without a RefLink is judged by the empty-key document if there is one, although its
    // own document link may be unset. For kNone the code below relies on GetDocument giving null,
    // which keeps the node.
    const int document = values.refLinkId.isEmpty() ? emptyKey : values.document;
    const TORVEBOMAssemblyDocument* found = tree.GetDocument(document);
    MissingComponent missing;
    missing.node = node;
    missing.document = document;
    missing.dropped = true;
    if (found != nullptr && found->missing) {
      // The mark alone decides: the instance is dropped even if its file exists or some of its
      // children remain. The file lookup serves only to report the path.
      missing.reason = MissingReason::kMarkedMissing;
      missing.triedPath = fileOf(document).second;
    } else if (found != nullptr && remaining[static_cast<std::size_t>(node)] == 0 && !fileOf(document).first) {
      // A missing file drops just a node with no children left. An assembly with two parts, one of
      // them dropped, still has 1 remaining and stays; once both are dropped it goes as well, if
      // its own file is not found.
      missing.reason = MissingReason::kFileNotFound;
      missing.triedPath = fileOf(document).second;
    } else {
      // A kept node counts for its parent, which is tested later in this walk. The root was
      // skipped above, so there is a parent to index.
      ++remaining[static_cast<std::size_t>(parent)];
      continue;
    }
    dropped[static_cast<std::size_t>(node)] = 1;
    // Both branches that lead here required found to be non-null.
    missing.foundAt = FoundIn(searchFolders, found->filePath);
    report.missing.push_back(missing);
  }
  // Tree order for the lines; a node's findings keep the order they were made in.
  std::stable_sort(report.missing.begin(), report.missing.end(),
                   [](const MissingComponent& a, const MissingComponent& b) { return a.node < b.node; });
  // Counts each dropped subtree once, from its topmost dropped node. If an assembly and its 3
  // parts are all dropped, its size of 4 is added and the parts are skipped; adding every dropped
  // node's size would give 7.
  for (TORVEBOMAssemblyWalker walk(tree); walk.Next();) {
    if (walk.GetStep() != TORVEBOMWalkStep::Enter || !dropped[static_cast<std::size_t>(walk.GetNode())]) continue;
    report.removed += size[static_cast<std::size_t>(walk.GetNode())];
    walk.SkipChildren();
  }
  return report;
}

const char* MissingComponentCheck::Verdict(const MissingComponent& missing, bool keptMissing) {
  // An unregistered RefLink gets the same verdict in both modes, because the pass does not remove
  // the instance.
  if (missing.reason == MissingReason::kNotRegistered) return "not registered";
  return keptMissing ? "kept as missing" : "dropped";
}

std::string MissingComponentCheck::Reason(const TORVEBOMAssemblyTree& tree, const MissingComponent& missing) {
  const TORVEBOMAssemblyNode& node = *tree.GetNode(missing.node);
  switch (missing.reason) {
    // This case and the next read the document without a null test: Analyse sets these reasons
    // only for a document it found. An unregistered RefLink has no document index to use and
    // leaves the switch for the last return.
    case MissingReason::kMarkedMissing:
      return "document \"" + Utf8(tree.GetDocument(missing.document)->name) + "\" is marked missing (" +
             missing.triedPath + ")";
    case MissingReason::kFileNotFound:
      return "document \"" + Utf8(tree.GetDocument(missing.document)->name) + "\": file not found: " +
             missing.triedPath;
    case MissingReason::kNotRegistered:
      break;
  }
  return "RefLink \"" + Utf8(node.refLinkId) + "\" names no registered document or reference";
}

void MissingComponentCheck::Print(const TORVEBOMAssemblyTree& tree, const CheckReport& report,
                                  const std::string& eBomFile, bool keptMissing, bool verbose, std::ostream& out) {
  out << TerminalText(eBomFile) << ": " << report.instances << " instances";
  if (report.removed > 0)
    out << " (" << report.removed << (keptMissing ? " kept as missing" : " dropped") << ")";
  out << ", " << report.linked << " linked to a document; " << report.documents << " documents, "
      << report.references << " references, " << report.boundRepresentations << " of " << report.representations
      << " representations bound to a shape document\n";
  if (verbose) {
    for (int node = 0; node < tree.GetNodeCount(); ++node) {
      // An unlinked node gives no document here and is passed over. The link shown is the node's
      // own, not the empty-key document that Analyse may have judged it by.
      const TORVEBOMAssemblyDocument* document = tree.GetDocument(tree.GetNode(node)->document);
      if (document == nullptr) continue;
      out << "  resolved: " << Shown(tree.GetPath(node, kPathComponents)) << " -> " << Shown(document->name);
      if (!document->filePath.isEmpty()) out << " (" << Shown(document->filePath) << ")";
      out << "\n";
    }
  }
  for (const MissingComponent& missing : report.missing) {
    out << "  " << Verdict(missing, keptMissing) << ": " << Shown(tree.GetPath(missing.node, kPathComponents))
        << ": " << TerminalText(Reason(tree, missing));
    if (!missing.foundAt.empty()) out << "; a file of that name is at " << TerminalText(missing.foundAt);
    out << "\n";
  }
  for (const TORVEBOMAssemblyReplacedRoot& replaced : report.replacedRoots)
    out << "  replaced root: the Root element at line " << replaced.line
        << " replaced the root assembly read before it (" << replaced.instances << " instances dropped)\n";
  for (const TransformWarning& warning : report.warnings)
    out << "  warning: " << Shown(tree.GetPath(warning.node, kPathComponents)) << ": " << warning.problem << "\n";
}

}  // namespace ebomhost

/*
 * Prints a check report as lines for a terminal: a summary, the resolved instances if asked for,
 * then the findings the policy shows. Print builds each finding's line from Verdict and Detail,
 * which can also be called alone. Text from the checked file is escaped before it is written.
 */
#include "host/output/CheckReportText.h"

#include "host/output/SafeText.h"
#include "host/output/TreeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {
constexpr int kPathComponents = 32;

// A name or path from the file, on one terminal line.
std::string Shown(const TORVString& text) { return TerminalText(Utf8(text)); }

}  // namespace

// The table goes before the severity: L101 gives "dropped" whatever its severity, and a code that
// is not listed falls back to the severity's name. The pointer is not the caller's to free.
const char* CheckReportText::Verdict(const TORVEBOMFinding& finding) {
  static const struct {
    const char* code;
    const char* verdict;
  } kVerdicts[] = {{"L101", "dropped"}, {"L102", "dropped"}, {"L103", "kept as missing"},
                   {"L104", "kept as missing"}, {"L105", "not registered"}, {"L107", "not registered"},
                   {"S304", "replaced root"}};
  for (const auto& entry : kVerdicts)
    if (finding.code == entry.code) return entry.verdict;
  return TORVEBOMSeverityName(finding.severity);
}

std::string CheckReportText::Detail(const TORVEBOMFinding& finding) {
  return finding.text + " [" + finding.code + "]";
}

void CheckReportText::Print(const TORVEBOMAssemblyTree& tree, const TORVEBOMCheckReport& report,
                            const std::string& eBomFile, bool keptMissing, bool verbose,
                            const TORVEBOMFindingPolicy& policy, std::ostream& out) {
  const TORVEBOMCheckCounts& counts = report.counts;
  out << TerminalText(eBomFile) << ": " << counts.instances << " instances";
  // `keptMissing` changes only the wording here; the number is the same, and nothing is shown for
  // 0.
  if (counts.removed > 0) out << " (" << counts.removed << (keptMissing ? " kept as missing" : " dropped") << ")";
  out << ", " << counts.linked << " linked to a document";
  if (counts.unresolved > 0) out << ", " << counts.unresolved << " unresolved";
  out << "; " << counts.documents << " documents, " << counts.references
      << " references, " << counts.boundRepresentations << " of " << counts.representations
      << " representations bound to a shape document\n";
  if (verbose) {
    for (int node = 0; node < tree.GetNodeCount(); ++node) {
      const TORVEBOMAssemblyDocument* document = tree.GetDocument(tree.GetNode(node)->document);
      // An instance without a document is not resolved, so it gets no line.
      if (document == nullptr) continue;
      out << "  resolved: " << Shown(tree.GetPath(node, kPathComponents)) << " -> " << Shown(document->name);
      if (!document->filePath.isEmpty()) out << " (" << Shown(document->filePath) << ")";
      out << "\n";
    }
  }
  for (const TORVEBOMFinding& finding : report.findings) {
    if (!policy.IsShown(finding)) continue;
    out << "  " << Verdict(finding) << ": ";
    // A negative node marks a finding that belongs to no instance, so no path is printed.
    if (finding.node >= 0) out << TerminalText(finding.path) << ": ";
    out << TerminalText(Detail(finding)) << "\n";
  }
}

}  // namespace ebomhost

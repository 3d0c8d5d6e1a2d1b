#include "host/CheckRecord.h"

#include "host/BatchNote.h"
#include "host/TreeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {
using Json = nlohmann::ordered_json;
constexpr int kPathComponents = 32;

const char* KindOf(MissingReason reason) {
  switch (reason) {
    case MissingReason::kMarkedMissing: return "markedMissing";
    case MissingReason::kFileNotFound: return "fileNotFound";
    case MissingReason::kNotRegistered: break;
  }
  return "notRegistered";
}
}  // namespace

void CheckRecord::Note(const TORVEBOMAssemblyTree& tree, const CheckReport& report) {
  BatchNote::Summary({{"instances", report.instances},
                      {"dropped", report.removed},
                      {"linked", report.linked},
                      {"documents", report.documents},
                      {"references", report.references},
                      {"representations", report.representations},
                      {"boundRepresentations", report.boundRepresentations},
                      {"missing", report.missing.size()},
                      {"warnings", report.warnings.size()}});
  Json findings = Json::array();
  for (const MissingComponent& missing : report.missing) {
    Json finding = {{"kind", KindOf(missing.reason)}, {"instance", Utf8(tree.GetPath(missing.node, kPathComponents))}};
    if (const TORVEBOMAssemblyDocument* document = tree.GetDocument(missing.document))
      finding["document"] = Utf8(document->name);
    if (!missing.triedPath.empty()) finding["path"] = missing.triedPath;
    findings.push_back(std::move(finding));
  }
  for (const TransformWarning& warning : report.warnings)
    findings.push_back({{"kind", "transform"},
                        {"instance", Utf8(tree.GetPath(warning.node, kPathComponents))},
                        {"problem", warning.problem}});
  BatchNote::Findings(std::move(findings));
}

void CheckRecord::Note(const BenchResult& result) {
  BatchNote::Summary({{"instances", result.instances},
                      {"documents", result.documents},
                      {"references", result.references},
                      {"loadSeconds", result.loadSeconds},
                      {"totalSeconds", result.totalSeconds}});
}

}  // namespace ebomhost

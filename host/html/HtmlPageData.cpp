/*
 * Writes a tree and its check report as members of the JSON object the caller has open.
 * WriteMembers first walks the tree once, which yields the pre-order list of nodes, their depths
 * and the reverse table rank. The output names a node by its pre-order position: Columns and
 * SparseValues go through order, while Marks and Findings turn the report's node numbers into
 * positions through rank. Positions in space are scaled from the tree's unit to the shown one on
 * the way out.
 */
#include "host/html/HtmlPageData.h"

#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/output/CheckReportText.h"
#include "host/output/TreeText.h"
#include "road/TORVEBOMRoadUnits.h"
#include "host/html/HtmlJsonWriter.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace ebomhost {
namespace {
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;

constexpr int kHidden = 1;
constexpr int kSuppressed = 2;

// The part after the last '/', so "a/b/c.x" gives "c.x"; a path without one comes back whole, and
// one that ends in '/' gives an empty text.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// [{"name", "bim", "params": [[name, value, valueType], ...]}, ...]
void Sets(const TORVEBOMAssemblyPropertySets& sets, HtmlJsonWriter& json) {
  json.BeginArray();
  // Each kind is counted and indexed from 0 on its own, so "bim" is what tells the two apart once
  // they share one array.
  for (Kind kind : {Kind::Ordinary, Kind::BIM}) {
    for (int i = 0; i < sets.GetCount(kind); ++i) {
      const TORVEBOMAssemblyPropertySet& set = *sets.GetSet(kind, i);
      json.BeginObject();
      json.Key("name");
      json.String(Utf8(set.name));
      json.Key("bim");
      json.Bool(kind == Kind::BIM);
      json.Key("params");
      json.BeginArray();
      for (const TORVEBOMAssemblyParam& param : set.params) {
        json.BeginArray();
        json.String(Utf8(param.name));
        json.String(Utf8(param.value));
        json.Integer(param.valueType);
        json.EndArray();
      }
      json.EndArray();
      json.EndObject();
    }
  }
  json.EndArray();
}

void Documents(const Tree& tree, HtmlJsonWriter& json) {
  json.Key("documents");
  json.BeginArray();
  for (int i = 0; i < tree.GetDocumentCount(); ++i) {
    const TORVEBOMAssemblyDocument& document = *tree.GetDocument(i);
    json.BeginObject();
    json.Key("name");
    json.String(Utf8(document.name));
    json.Key("type");
    json.String(Utf8(document.type));
    json.Key("file");
    json.String(Utf8(document.filePath));
    json.Key("identifier");
    json.String(Utf8(document.identifier));
    json.Key("role");
    json.String(TORVEBOMDocumentRoleName(document.role));
    json.Key("missing");
    json.Bool(document.missing);
    // The member is left out when there are no sets, so a reader has to take a lacking "sets" as
    // empty.
    if (!document.propertySets.IsEmpty()) {
      json.Key("sets");
      Sets(document.propertySets, json);
    }
    json.EndObject();
  }
  json.EndArray();
}

// Compares the nine rotation entries only; the translation in entries 9 to 11 goes out in the
// "pos" column. The comparison is exact, so an entry that is off by rounding makes the node count
// as rotated.
bool IsIdentity(const TORVEBOMTransform& transform) {
  const TORVEBOMTransform identity = TORVEBOMIdentityTransform();
  for (int i = 0; i < 9; ++i)
    if (transform[static_cast<std::size_t>(i)] != identity[static_cast<std::size_t>(i)]) return false;
  return true;
}

// The node columns, each written in one pass over the pre-order.
void Columns(const Tree& tree, const std::vector<int>& order, const std::vector<int>& depths, double factor,
             HtmlJsonWriter& json) {
  // Calls value once per node in pre-order, so the columns line up by position. A callback must
  // write the same number of entries for each node, or the later ones shift.
  auto column = [&](const char* key, auto&& value) {
    json.Key(key);
    json.BeginArray();
    for (std::size_t i = 0; i < order.size(); ++i) value(i, *tree.GetNode(order[i]));
    json.EndArray();
  };
  json.Key("nodes");
  json.BeginObject();
  column("depth", [&](std::size_t i, const TORVEBOMAssemblyNode&) { json.Integer(depths[i]); });
  column("name", [&](std::size_t, const TORVEBOMAssemblyNode& node) { json.String(Utf8(node.name)); });
  // 0 stands for "the same as the name", the common case.
  column("ident", [&](std::size_t, const TORVEBOMAssemblyNode& node) {
    // The JSON type tells the cases apart: the number 0 refers to the name, while an identifier
    // that reads "0" goes out as a string.
    if (node.identifier == node.name)
      json.Integer(0);
    else
      json.String(Utf8(node.identifier));
  });
  // The root instance shows the root document, as `ebom show` does.
  const int rootDocument = tree.GetRootDocument();
  column("doc", [&](std::size_t i, const TORVEBOMAssemblyNode& node) {
    // Only position 0, the first node of the walk, takes the root document; other nodes without a
    // document keep kNone.
    json.Integer(i == 0 && node.document == Tree::kNone ? rootDocument : node.document);
  });
  column("flags", [&](std::size_t, const TORVEBOMAssemblyNode& node) {
    // The bits combine: a node that is both invisible and suppressed gets 1 | 2 = 3, a visible and
    // unsuppressed one 0.
    json.Integer((node.visible ? 0 : kHidden) | (node.suppressed ? kSuppressed : 0));
  });
  column("layer", [&](std::size_t, const TORVEBOMAssemblyNode& node) { json.Integer(node.layer); });
  // Three values per node.
  column("pos", [&](std::size_t, const TORVEBOMAssemblyNode& node) {
    // These entries are lengths and take the unit factor; the rotation entries under "rot" do not.
    // Node i has its values at 3i, 3i + 1 and 3i + 2.
    for (std::size_t k = 9; k < 12; ++k) json.Number(node.transform[k] * factor);
  });
  json.EndObject();
}

// The values most nodes lack, as [[node, value...], ...] with the node's pre-order index.
void SparseValues(const Tree& tree, const std::vector<int>& order, HtmlJsonWriter& json) {
  // has picks the nodes and values writes the rest of the row. Both get the tree's node number,
  // while the row starts with the pre-order position, the index the columns use.
  auto list = [&](const char* key, auto&& has, auto&& values) {
    json.Key(key);
    json.BeginArray();
    for (std::size_t i = 0; i < order.size(); ++i) {
      const TORVEBOMAssemblyNode& node = *tree.GetNode(order[i]);
      if (!has(order[i], node)) continue;
      json.BeginArray();
      json.Integer(static_cast<long long>(i));
      values(order[i], node);
      json.EndArray();
    }
    json.EndArray();
  };
  list(
      "rot", [](int, const TORVEBOMAssemblyNode& node) { return !IsIdentity(node.transform); },
      [&](int, const TORVEBOMAssemblyNode& node) {
        for (std::size_t k = 0; k < 9; ++k) json.Number(node.transform[k]);
      });
  list(
      "color", [](int, const TORVEBOMAssemblyNode& node) { return node.hasColor; },
      [&](int, const TORVEBOMAssemblyNode& node) {
        json.String(TORVEBOMRoadColour::Hex(node));
        // An empty transparency becomes null, so that a colour row has three entries either way.
        const std::string transparency = TORVEBOMRoadColour::TransparencyHex(node);
        if (transparency.empty())
          json.Null();
        else
          json.String(transparency);
      });
  list(
      "config", [](int, const TORVEBOMAssemblyNode& node) { return !node.configName.isEmpty(); },
      [&](int, const TORVEBOMAssemblyNode& node) { json.String(Utf8(node.configName)); });
  // PID, PName and GUID, for the instances that carry one of them.
  list(
      "identity",
      [](int, const TORVEBOMAssemblyNode& node) {
        return !node.pid.isEmpty() || !node.pname.isEmpty() || !node.guid.isEmpty();
      },
      [&](int, const TORVEBOMAssemblyNode& node) {
        json.String(Utf8(node.pid));
        json.String(Utf8(node.pname));
        json.String(Utf8(node.guid));
      });
  // Instances of one part mostly carry the same sets: each distinct list is written
  // once, in "setLists", and a node names it by its position there.
  std::unordered_map<std::string, int> known;
  std::vector<const std::string*> lists;
  list(
      "sets", [&](int index, const TORVEBOMAssemblyNode&) { return !tree.GetNodePropertySets(index).IsEmpty(); },
      [&](int index, const TORVEBOMAssemblyNode&) {
        // The sets are written to a text first, so that equal sets are known by equal JSON.
        // Without the Flush, str() could miss what still sits in the writer's buffer.
        std::ostringstream text;
        HtmlJsonWriter written(text);
        Sets(tree.GetNodePropertySets(index), written);
        written.Flush();
        // emplace adds a text only if it is new, with the next free position. Nodes with the sets
        // A, B, A get 0, 1, 0, and lists holds A and B. The pointers to the keys stay valid as the
        // map grows, because an unordered_map does not move its elements on a rehash.
        auto found = known.emplace(text.str(), static_cast<int>(lists.size()));
        if (found.second) lists.push_back(&found.first->first);
        json.Integer(found.first->second);
      });
  // Has to follow the "sets" list, which fills lists while it is written.
  json.Key("setLists");
  json.BeginArray();
  for (const std::string* sets : lists) json.Written(*sets);
  json.EndArray();
}

// [[node, verdict, reason], ...]: the check's findings about instances in its own words.
void Marks(const TORVEBOMCheckReport& report, const std::vector<int>& rank, HtmlJsonWriter& json) {
  json.Key("marks");
  json.BeginArray();
  for (const TORVEBOMFinding& finding : report.findings) {
    if (finding.node < 0) continue;
    json.BeginArray();
    json.Integer(rank[static_cast<std::size_t>(finding.node)]);
    json.String(CheckReportText::Verdict(finding));
    json.String(CheckReportText::Detail(finding));
    json.EndArray();
  }
  json.EndArray();
}

// [[code, node or -1, path, document, text, about a reference], ...]: every finding of the check, also
// those about documents and references, for the page's list of findings.
constexpr std::size_t kFindingsListed = 5000;
void Findings(const TORVEBOMCheckReport& report, const std::vector<int>& rank, HtmlJsonWriter& json) {
  json.Key("findings");
  json.BeginArray();
  // Only the first 5000 are listed; "counts" still gives the full number.
  for (std::size_t i = 0; i < report.findings.size() && i < kFindingsListed; ++i) {
    const TORVEBOMFinding& finding = report.findings[i];
    json.BeginArray();
    json.String(finding.code);
    // Besides findings without a node, -1 stands for a node number outside rank and for a node the
    // walk did not enter, whose entry in rank is still -1.
    json.Integer(finding.node >= 0 && static_cast<std::size_t>(finding.node) < rank.size()
                     ? rank[static_cast<std::size_t>(finding.node)]
                     : -1);
    json.String(finding.path);
    json.String(finding.document);
    json.String(finding.text);
    json.Bool(finding.referenceIndex >= 0);
    json.EndArray();
  }
  json.EndArray();
}

void Counts(const TORVEBOMCheckReport& report, HtmlJsonWriter& json) {
  json.Key("counts");
  json.BeginObject();
  const TORVEBOMCheckCounts& c = report.counts;
  const std::pair<const char*, int> counts[] = {
      {"instances", c.instances}, {"removed", c.removed},       {"linked", c.linked},
      {"documents", c.documents}, {"references", c.references}, {"findings", static_cast<int>(report.findings.size())}};
  for (const auto& count : counts) {
    json.Key(count.first);
    json.Integer(count.second);
  }
  json.EndObject();
}
}  // namespace

void HtmlPageData::WriteMembers(const TORVEBOMAssemblyTree& tree, const TORVEBOMCheckReport& report,
                                const HtmlPageSettings& settings, HtmlJsonWriter& json) {
  const TORVUnit shown = settings.unit != TORV_UNIT_NONE ? settings.unit : tree.GetUnit();
  std::vector<int> order;  // pre-order position -> node
  std::vector<int> depths;
  std::vector<int> rank(static_cast<std::size_t>(tree.GetNodeCount()), -1);  // node -> pre-order position
  order.reserve(rank.size());
  depths.reserve(rank.size());
  for (TORVEBOMAssemblyWalker walk(tree); walk.Next();) {
    // Steps other than Enter are passed over, so a node gets its position when it is entered. The
    // size is read before push_back, which gives the first node 0.
    if (walk.GetStep() != TORVEBOMWalkStep::Enter) continue;
    rank[static_cast<std::size_t>(walk.GetNode())] = static_cast<int>(order.size());
    order.push_back(walk.GetNode());
    depths.push_back(walk.GetDepth());
  }

  json.Key("format");
  json.Integer(1);
  json.Key("file");
  json.String(settings.file);
  json.Key("title");
  json.String(BaseName(settings.file));
  json.Key("made");
  json.String(settings.made);
  json.Key("unit");
  json.String(TORVEBOMRoadUnits::Name(shown));
  json.Key("keptMissing");
  json.Bool(settings.keptMissing);
  Counts(report, json);
  Documents(tree, json);
  Columns(tree, order, depths, TORVEBOMRoadUnits::Factor(tree.GetUnit(), shown), json);
  SparseValues(tree, order, json);
  Marks(report, rank, json);
  Findings(report, rank, json);
}

}  // namespace ebomhost

// ebom html: the page's data read back as JSON, what no file text can do to the page,
// and the command as a user runs it. The page in a browser is tests/browser/.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sstream>

#include "tests/host/HostTestSupport.h"
#include "bom/TORVEBOMBomTable.h"
#include "check/TORVEBOMCheck.h"
#include "host/output/CheckReportText.h"
#include "host/output/TreeText.h"
#include "host/html/HtmlBomData.h"
#include "host/html/HtmlJsonWriter.h"
#include "host/html/HtmlPage.h"
#include "host/html/HtmlPageData.h"

namespace {

using namespace hosttest;
using nlohmann::json;

// Has to match the opening tag in the page byte for byte; Data finds the start of the JSON by it.
const std::string kDataStart = "<script id=\"ebom-data\" type=\"application/json\">";

// Builds the report that Page hands to the writer. The marks test calls it again with the same
// flag to learn what the marks have to say, so both must use the same settings.
TORVEBOMCheckReport Check(const TORVEBOMAssemblyTree& tree, bool keptMissing) {
  TORVEBOMCheckSettings settings;
  settings.eBomFile = "frame.xml";
  settings.keptMissing = keptMissing;
  return TORVEBOMCheck::Run(tree, settings);
}

// Renders a tree in memory, without the command. The flag goes to the check and to the page alike,
// since the marks come from the report and have to fit the reading that the page names. The date
// is fixed, so it does not depend on the clock.
std::string Page(const TORVEBOMAssemblyTree& tree, bool keptMissing = false) {
  const TORVEBOMCheckReport report = Check(tree, keptMissing);
  ebomhost::HtmlPageSettings settings;
  settings.file = "vault/frame.xml";
  settings.made = "2026-01-01 00:00 UTC";
  settings.keptMissing = keptMissing;
  std::ostringstream out;
  // WriteMembers writes only members, so the callback opens and closes the object around them.
  ebomhost::HtmlPage::Write(out, [&](ebomhost::HtmlJsonWriter& json) {
    json.BeginObject();
    ebomhost::HtmlPageData::WriteMembers(tree, report, settings, json);
    json.EndObject();
  });
  return out.str();
}

// Cuts out the data block and parses it. The first </script> after the start ends it, as it would
// in a browser; this works because the writer escapes every < in the texts. EXPECT is used since
// ASSERT cannot return from a function with a result.
json Data(const std::string& page) {
  const std::size_t start = page.find(kDataStart);
  EXPECT_NE(start, std::string::npos);
  const std::size_t from = start + kDataStart.size();
  return json::parse(page.substr(from, page.find("</script>", from) - from));
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Steps on by one character, not by the length of the part, so overlapping matches count too:
  // "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(HtmlPage, DataHoldsTheTreeInPreOrderWithItsValues) {
  TORVEBOMAssemblyTree tree = SmallTree();
  // Node 4 gets a copy of the sets of node 3 and node 1 a set of its own. Three nodes with sets
  // but only two different lists show whether equal lists are shared.
  const TORVEBOMAssemblyPropertySets same = tree.GetNodePropertySets(3);
  *tree.EditNodePropertySets(4) = same;  // the same sets: one list
  tree.EditNodePropertySets(1)->AddSet(TORVEBOMPropertySetKind::Ordinary, Text("Other"));
  json data = Data(Page(tree));
  EXPECT_EQ(data["file"], "vault/frame.xml");
  EXPECT_EQ(data["title"], "frame.xml");
  EXPECT_EQ(data["unit"], "MILLIMETER");
  EXPECT_EQ(data["counts"]["instances"], 4);
  const json& nodes = data["nodes"];
  // The nodes are stored as parallel arrays: entry i of each belongs to node i. The parents follow
  // from order and depth, so Bolt.2 with depth 2 lies under Housing.1 just before it.
  EXPECT_EQ(nodes["depth"], json::parse("[0,1,1,2,1]"));
  EXPECT_EQ(nodes["name"], json::parse(R"(["Frame","Bolt.1","Housing.1","Bolt.2","Ghost.1"])"));
  EXPECT_EQ(nodes["ident"], json::parse(R"(["F",0,0,0,""])"));
  // Both bolts point to document 1. Ghost.1 has no registered document and gets -1.
  EXPECT_EQ(nodes["doc"], json::parse("[0,1,2,1,-1]"));  // the root shows the root document
  EXPECT_EQ(nodes["flags"], json::parse("[0,0,1,2,0]"));
  EXPECT_EQ(nodes["layer"], json::parse("[-1,2,-1,-1,-1]"));
  // Positions are one flat array with three numbers a node: entry 3 is the x of node 1, and entry
  // 10 = 3 * 3 + 1 is the y of node 3.
  EXPECT_EQ(nodes["pos"][3], 1500);
  EXPECT_EQ(nodes["pos"][10], -2.5);
  // Colours, configurations and sets are sparse: each entry starts with its node index, and nodes
  // without a value have no entry.
  EXPECT_EQ(data["color"], json::parse(R"([[3,"#FF8000","#80"]])"));
  EXPECT_EQ(data["config"], json::parse(R"([[3,"M8"]])"));
  // Pairs of node and index into setLists. Nodes 3 and 4 share list 1, and the lists are numbered
  // as the nodes first use them, so the one of node 1 is list 0.
  EXPECT_EQ(data["sets"], json::parse("[[1,0],[3,1],[4,1]]"));
  ASSERT_EQ(data["setLists"].size(), 2u);
  EXPECT_EQ(data["setLists"][0], json::parse(R"([{"name":"Other","bim":false,"params":[]}])"));
  EXPECT_EQ(data["setLists"][1][1]["name"], "Placement");
  EXPECT_EQ(data["setLists"][1][1]["bim"], true);
  EXPECT_EQ(data["documents"][2]["name"], "Housing \"H\"");
  EXPECT_EQ(data["documents"][2]["missing"], true);
}

// The marks are compared with a report made apart from the page, through the same text functions
// that serve the check command, so page and command cannot drift apart in wording.
TEST(HtmlPage, MarksCarryTheVerdictAndReasonOfTheCheck) {
  TORVEBOMAssemblyTree tree = SmallTree();
  for (bool kept : {false, true}) {
    const TORVEBOMCheckReport report = Check(tree, kept);
    json marks = Data(Page(tree, kept))["marks"];
    std::size_t i = 0;
    for (const TORVEBOMFinding& finding : report.findings) {
      // A finding without a node belongs to the file as a whole and has no row to mark, so it
      // takes no place in the marks either.
      if (finding.node < 0) continue;
      ASSERT_LT(i, marks.size());
      EXPECT_EQ(marks[i][0], finding.node);  // pre-order is the index order in this tree
      EXPECT_EQ(marks[i][1], ebomhost::CheckReportText::Verdict(finding));
      EXPECT_EQ(marks[i][2], ebomhost::CheckReportText::Detail(finding));
      ++i;
    }
    // Catches marks beyond those of the report; the assertion in the loop catches missing ones.
    EXPECT_EQ(i, marks.size());
  }
  // Page is called without the flag here, so missing components count as dropped, and the verdict
  // on node 1 says so.
  json marks = Data(Page(tree))["marks"];
  EXPECT_NE(marks.dump().find(R"([1,"dropped","document \"Bolt\": file not found: parts/bolt.prt [L102]"])"), std::string::npos)
      << marks.dump();
  EXPECT_NE(marks.dump().find(R"([4,"not registered","RefLink \"Ghost\" names no registered)"), std::string::npos);
}

TEST(HtmlPage, NoTextOfTheFileEndsTheDataBlockOrOpensMarkup) {
  TORVEBOMAssemblyTree tree = SmallTree();
  // Tries to close the block, open a new one, start a comment, add an element and break the line
  // with U+2028. It is put into an instance name, a configuration and a document path, which take
  // different ways into the data.
  const std::string hostile = "</script><script>alert(1)</script><!--<img src=x onerror=alert(2)>\xE2\x80\xA8";
  tree.GetNode(1)->name = ebomhost::FromUtf8(hostile);
  tree.GetNode(2)->configName = ebomhost::FromUtf8(hostile);
  tree.GetDocument(1)->filePath = ebomhost::FromUtf8(hostile);
  const std::string page = Page(tree);
  EXPECT_EQ(Occurrences(page, "</script"), 2u);  // the data block's end and the page script's
  EXPECT_EQ(Occurrences(page, "<!--"), 0u);
  EXPECT_EQ(Occurrences(page, "<img"), 0u);
  EXPECT_EQ(Occurrences(page, "<script"), 2u);
  EXPECT_EQ(page.find("\xE2\x80\xA8"), std::string::npos);
  json data = Data(page);
  // The escapes are undone by parsing, so the reader still sees the exact text of the file.
  EXPECT_EQ(data["nodes"]["name"][1], hostile);
  // Entry 0 is now node 2, since the sparse list runs in node order and node 3 with its M8
  // follows.
  EXPECT_EQ(data["config"][0][1], hostile);
}

TEST(HtmlPage, PolicyAllowsOnlyTheInlineScriptAndStyleByHash) {
  const std::string page = Page(SmallTree());
  const std::size_t policy = page.find("http-equiv=\"Content-Security-Policy\"");
  ASSERT_NE(policy, std::string::npos);
  // A policy in a meta element does not cover what stands before it, so it has to precede the
  // style it governs.
  EXPECT_LT(policy, page.find("<style>"));
  const std::string content = page.substr(policy, page.find('>', policy) - policy);
  EXPECT_NE(content.find("default-src 'none'"), std::string::npos);
  EXPECT_NE(content.find("script-src 'sha256-"), std::string::npos);
  EXPECT_NE(content.find("style-src 'sha256-"), std::string::npos);
  // Rules out 'unsafe-inline' and 'unsafe-eval', either of which would loosen what the hashes
  // restrict.
  EXPECT_EQ(content.find("unsafe"), std::string::npos);
  EXPECT_EQ(page.find("src=\""), std::string::npos);  // nothing is loaded from anywhere
  EXPECT_EQ(page.find("href=\""), std::string::npos);
  EXPECT_EQ(page.find("http://"), std::string::npos);
  EXPECT_EQ(page.find("https://"), std::string::npos);
}

// Each view in the page is rebuilt with the engine from the same tree and compared cell by cell,
// so the page may not compute or format values of its own.
TEST(HtmlPage, BomRowsAreTheEnginesCells) {
  TORVEBOMAssemblyTree tree = SmallTree();
  std::ostringstream out;
  ebomhost::HtmlJsonWriter writer(out);
  writer.BeginObject();
  ebomhost::HtmlBomData::WriteMember(tree, ebomhost::HostOptions(), writer);
  writer.EndObject();
  // The writer belongs to this test and gathers its text in blocks; without the flush the end of
  // the JSON would be missing from the stream.
  writer.Flush();
  const json bom = json::parse(out.str())["bom"];
  ASSERT_EQ(bom["views"].size(), 4u);
  std::vector<std::string> keys;
  for (const json& view : bom["views"]) keys.push_back(view["key"]);
  EXPECT_EQ(keys, (std::vector<std::string>{"flat", "consolidated", "multi-level", "indented"}));
  for (const json& view : bom["views"]) {
    TORVEBOMBomRequest request;
    // The key of the view is also the name the engine parses, so a renamed key fails here.
    ASSERT_TRUE(TORVEBOMBomTable::ParseView(view["key"], request.view));
    TORVEBOMBomTable table;
    std::string error;
    ASSERT_TRUE(table.Build(tree, request, error)) << error;
    ASSERT_EQ(view["rows"].size(), static_cast<std::size_t>(table.GetRowCount()));
    // The engine's columns first, then every Set.Parameter of the file as hidden ones.
    ASSERT_GE(view["columns"].size(), static_cast<std::size_t>(table.GetColumnCount()));
    // The hidden member may be left out, which counts as false. A column must be hidden exactly
    // when its index lies past the engine's own columns.
    for (std::size_t c = 0; c < view["columns"].size(); ++c)
      EXPECT_EQ(view["columns"][c].value("hidden", false), c >= static_cast<std::size_t>(table.GetColumnCount()));
    for (int r = 0; r < table.GetRowCount(); ++r) {
      EXPECT_EQ(view["documents"][r][0], table.GetRowDocument(r));
      // A row need not have a document; then the lookup gives null and the page carries an empty
      // name.
      const TORVEBOMAssemblyDocument* document = tree.GetDocument(table.GetRowDocument(r));
      EXPECT_EQ(view["documents"][r][1], document != nullptr ? ebomhost::Utf8(document->name) : std::string());
    }
    for (int c = 0; c < table.GetColumnCount(); ++c) {
      EXPECT_EQ(view["columns"][c]["title"], table.GetColumn(c).title);
      for (int r = 0; r < table.GetRowCount(); ++r) {
        const json& cell = view["rows"][r][c];
        const TORVEBOMBomValue value = table.GetCell(r, c);
        // The type of the cell counts, not just its text: a number has to stay a number in the
        // JSON. For the remaining kinds only null or a boolean is accepted.
        if (std::holds_alternative<std::string>(value)) {
          EXPECT_EQ(cell, std::get<std::string>(value));
        } else if (std::holds_alternative<std::int64_t>(value)) {
          EXPECT_EQ(cell, std::get<std::int64_t>(value));
        } else if (std::holds_alternative<double>(value)) {
          EXPECT_EQ(cell, std::get<double>(value));
        } else {
          EXPECT_TRUE(cell.is_null() || cell.is_boolean());
        }
      }
    }
  }
  const json rules = bom["rules"];
  EXPECT_EQ(rules[0], json::parse(R"(["reading","missing components kept and marked"])"));
  EXPECT_NE(rules.dump().find(R"(["suppressed","left out"])"), std::string::npos);
  // Ghost.1 refers to no registered document, so it cannot be a row; it is listed by its path
  // instead of being lost from the count.
  EXPECT_EQ(bom["unresolvedCount"], 1);
  EXPECT_EQ(bom["unresolved"], json::parse(R"(["Frame/Ghost.1"])"));
}

const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";

// The BOM tab counts what `ebom bom` counts: the default reading keeps the missing
// components, --drop-missing drops them, while the tree shows them either way.
TEST(EbomHtml, BomTabCountsTheTreeThatTheReadingKeeps) {
  for (bool keep : {false, true}) {
    std::vector<std::string> arguments{"html", "-q", kMachine};
    if (!keep) arguments.push_back("--drop-missing");
    Outcome run = Ebom(arguments);
    ASSERT_EQ(run.code, 0) << run.err;
    json data = Data(run.out);
    // The tree has to show the encoder in both runs; only the BOM rows below depend on the option.
    EXPECT_EQ(data["nodes"]["name"].dump().find("Encoder.1") != std::string::npos, true);
    const std::string flat = data["bom"]["views"][0]["rows"].dump();
    EXPECT_EQ(flat.find("Encoder") != std::string::npos, keep) << flat;
    // The two bearings of the gearbox fall into one flat row with quantity 2, whichever reading is
    // used.
    EXPECT_NE(flat.find(R"("Bearing6205","Bearing6205","parts/bearing_6205.prt",2,)"), std::string::npos);
  }
}

TEST(EbomHtml, WritesTheSamePageToAFileAndToStandardOutput) {
  ScratchFolder scratch;
  // The command takes the date of the page from this variable. Without a fixed value the two runs
  // could fall into different minutes and differ.
  setenv("SOURCE_DATE_EPOCH", "1767225600", 1);
  Outcome written = Ebom({"html", kMachine, "-o", scratch / "machine.html"});
  Outcome printed = Ebom({"html", kMachine});
  // Cleared before the first assertion, which could leave the test and let the value leak into
  // later ones.
  unsetenv("SOURCE_DATE_EPOCH");
  ASSERT_EQ(written.code, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(printed.code, 0);
  const std::string page = ReadBytes(scratch / "machine.html");
  EXPECT_EQ(page, printed.out);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  json data = Data(page);
  EXPECT_EQ(data["made"], "2026-01-01 00:00 UTC");
  EXPECT_EQ(data["counts"]["removed"], 2);
  EXPECT_NE(data["marks"].dump().find("file not found"), std::string::npos);
}

TEST(EbomHtml, BadUseIsOneLineAndWritesNothing) {
  ScratchFolder scratch;
  const std::string copy = scratch.Copy(TORVEBOM_EXAMPLES "/bracket", "bracket") + "/bracket.xml";
  const std::string before = ReadBytes(copy);
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // An empty error means that the wording is left open; exit code 2 and a single line on stderr
  // are still required.
  const Case cases[] = {
      {{"html", copy, "-o", copy}, "ebom: refusing to write " + copy + ": it is the input file; give another output file\n"},
      {{"html", scratch / "none.xml", "-o", scratch / "p.html"}, ""},
      {{"html", copy, "-o", scratch / "no/such/folder/p.html"}, ""},
      {{"html"}, ""},
  };
  for (const Case& c : cases) {
    Outcome run = Ebom(c.arguments);
    EXPECT_EQ(run.code, 2) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    if (!c.error.empty()) {
      EXPECT_EQ(run.err, c.error);
    }
  }
  EXPECT_EQ(ReadBytes(copy), before);
  EXPECT_FALSE(std::filesystem::exists(scratch / "p.html"));
  // Counts the entries beside the input: bracket.xml, bracket.asm and the parts folder. A
  // temporary file left by a refused write would make it four.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch / "bracket"), {}), 3);
}

}  // namespace

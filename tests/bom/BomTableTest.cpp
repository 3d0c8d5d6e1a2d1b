/*
 * Builds the sample press, or a small tree made on the spot, asks for a table in one of four views
 * and compares rows, roll-ups, messages and cell text with values worked out from that tree.
 * Request holds the view and columns, and a test adds a path, sums or rules where it needs them.
 * The Build helper expects success, so requests meant to fail call the table's own Build. Edits to
 * a tree come before the table is built from it. The tests share no state, so suppressing an
 * instance in one cannot change another. The last test runs the walk without a table.
 */
#include <gtest/gtest.h>

#include <map>

#include "bom/TORVEBOMBomParameter.h"
#include "bom/TORVEBOMBomWalk.h"
#include "tests/bom/BomSample.h"

namespace bomtest {
namespace {

using View = TORVEBOMBomView;

// With no columns named, the table picks its own; the indented test below shows the ten it gives,
// from item to status.
TORVEBOMBomRequest Request(View view, std::vector<std::string> columns = {}) {
  TORVEBOMBomRequest request;
  request.view = view;
  request.columns = std::move(columns);
  return request;
}

TEST(BomTable, IndentedHasOneRowPerInstanceParentsFirstAndLeavesOutSuppressed) {
  Press p = MakePress();
  TORVEBOMBomTable table = Build(p.tree, Request(View::Indented));
  // Item numbers count only the instances that get a row. Sensor.1 is suppressed and sits between
  // Guard.1 and Encoder.1, so these are 5 and 6 with no gap.
  EXPECT_EQ(Rows(table), (std::vector<std::string>{
      "0|0|Press|Press|Press|Press|press.asm|1|EA|",
      "1|1|Press/Frame.1|Frame.1|Frame.1|Frame|parts/frame.prt|1|EA|",
      "2|1|Press/Ram.1|Ram.1|Ram.1|Ram|assemblies/ram.asm|1|EA|",
      "2.1|2|Press/Ram.1/Cylinder.1|Cylinder.1|Cylinder.1|Cylinder|assemblies/cylinder.asm|1|EA|",
      "2.1.1|3|Press/Ram.1/Cylinder.1/Piston.1|Piston.1|Piston.1|Piston|parts/piston.prt|1|EA|",
      "2.1.2|3|Press/Ram.1/Cylinder.1/Seal.1|Seal.1|Seal.1|Seal|parts/seal.prt|1|EA|",
      "2.1.3|3|Press/Ram.1/Cylinder.1/Seal.2|Seal.2|Seal.2|Seal|parts/seal.prt|1|EA|",
      "2.2|2|Press/Ram.1/Cylinder.2|Cylinder.2|Cylinder.2|Cylinder|assemblies/cylinder.asm|1|EA|",
      "2.2.1|3|Press/Ram.1/Cylinder.2/Piston.1|Piston.1|Piston.1|Piston|parts/piston.prt|1|EA|",
      "2.2.2|3|Press/Ram.1/Cylinder.2/Seal.1|Seal.1|Seal.1|Seal|parts/seal.prt|1|EA|",
      "2.2.3|3|Press/Ram.1/Cylinder.2/Seal.2|Seal.2|Seal.2|Seal|parts/seal.prt|1|EA|",
      "3|1|Press/Ram.2|Ram.2|Ram.2|Ram|assemblies/ram.asm|1|EA|",
      "3.1|2|Press/Ram.2/Cylinder.1|Cylinder.1|Cylinder.1|Cylinder|assemblies/cylinder.asm|1|EA|",
      "3.1.1|3|Press/Ram.2/Cylinder.1/Piston.1|Piston.1|Piston.1|Piston|parts/piston.prt|1|EA|",
      "3.1.2|3|Press/Ram.2/Cylinder.1/Seal.1|Seal.1|Seal.1|Seal|parts/seal.prt|1|EA|",
      "3.1.3|3|Press/Ram.2/Cylinder.1/Seal.2|Seal.2|Seal.2|Seal|parts/seal.prt|1|EA|",
      "4|1|Press/Bolt.1|Bolt.1|Bolt.1|Bolt|parts/bolt.prt|1|EA|",
      "5|1|Press/Guard.1|Guard.1|Guard.1|Guard|parts/guard.prt|1|EA|hidden",
      "6|1|Press/Encoder.1|Encoder.1|Encoder.1|Encoder|parts/encoder.prt|1|EA|missing",
      "7|1|Press/Tag.1|Tag.1|Tag.1|||1|EA|unresolved",
  }));
  // In this view an instance without a document keeps its place as a row, marked unresolved, so
  // nothing is listed apart. The flat view below does the opposite with the same Tag.1.
  EXPECT_TRUE(table.GetUnresolved().empty());
  // Row 4 is the first Piston.1, item 2.1.1, three levels below the press at level 0.
  EXPECT_EQ(table.GetRowLevel(4), 3);
}

TEST(BomTable, FlatCountsLeafDocumentsOverTheWholeProduct) {
  Press p = MakePress();
  TORVEBOMBomTable table = Build(p.tree, Request(View::Flat, {"item", "document", "quantity", "instances", "status"}));
  // Only documents of instances without children are counted, so Press, Ram and Cylinder have no
  // row. Three cylinders with two seals each give Seal 6. Rows follow the order in which the
  // documents are first met in the tree.
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"1|Frame|1|1|", "2|Piston|3|3|", "3|Seal|6|6|", "4|Bolt|1|1|",
                                                   "5|Guard|1|1|", "6|Encoder|1|1|missing"}));
  // Tag.1 has no document to be grouped under, so it goes to the unresolved list. The list holds
  // occurrence numbers, which GetPath turns into paths.
  ASSERT_EQ(table.GetUnresolved().size(), 1u);
  EXPECT_EQ(table.GetPath(table.GetUnresolved()[0]), "Press/Tag.1");
}

TEST(BomTable, ConsolidatedCountsEveryDocumentBelowTheRoot) {
  Press p = MakePress();
  TORVEBOMBomTable table = Build(p.tree, Request(View::Consolidated, {"document", "quantity"}));
  // Sub-assemblies are counted beside their parts: Ram twice, and Cylinder 2 + 1 = 3 times over
  // the two rams. The root itself is not a row.
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"Frame|1", "Ram|2", "Cylinder|3", "Piston|3", "Seal|6", "Bolt|1",
                                                   "Guard|1", "Encoder|1"}));
}

TEST(BomTable, SingleLevelGroupsTheDirectChildrenOfOneSubAssembly) {
  Press p = MakePress();
  TORVEBOMBomRequest request = Request(View::SingleLevel, {"item", "document", "quantity"});
  // The path picks one instance, not its document: the counts are those of this single cylinder,
  // one piston and two seals, and not of all three cylinders.
  request.path = "Press/Ram.1/Cylinder.2";
  TORVEBOMBomTable table = Build(p.tree, request);
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"1|Piston|1", "2|Seal|2"}));
  // The path is the last metadata pair, so this check also fixes its position.
  EXPECT_EQ(table.GetMetadata().back(), (std::pair<std::string, std::string>{"path", "Press/Ram.1/Cylinder.2"}));

  // An empty path stands for the root. Its two rams share one row, and the suppressed sensor has
  // none.
  request.path.clear();
  EXPECT_EQ(Rows(Build(p.tree, request)).size(), 5u);  // Frame, Ram, Bolt, Guard, Encoder; Tag apart
}

TEST(BomTable, EachInclusionRuleAndItsDefault) {
  struct Case {
    const char* rule;
    TORVEBOMBomRules rules;
    std::vector<std::string> expected;
  };
  // Each rule set departs from the defaults in one flag, so a wrong row points to that flag alone.
  TORVEBOMBomRules withSuppressed, withoutHidden, withoutMissing;
  withSuppressed.includeSuppressed = true;
  withoutHidden.includeHidden = false;
  withoutMissing.includeMissing = false;
  // An instance let back in takes its place in tree order: Sensor comes between Guard and Encoder,
  // not at the end.
  const Case cases[] = {
      {"defaults", {}, {"Frame|1", "Piston|3", "Seal|6", "Bolt|1", "Guard|1", "Encoder|1"}},
      {"suppressed counted", withSuppressed, {"Frame|1", "Piston|3", "Seal|6", "Bolt|1", "Guard|1", "Sensor|1", "Encoder|1"}},
      {"hidden left out", withoutHidden, {"Frame|1", "Piston|3", "Seal|6", "Bolt|1", "Encoder|1"}},
      {"missing left out", withoutMissing, {"Frame|1", "Piston|3", "Seal|6", "Bolt|1", "Guard|1"}},
  };
  Press p = MakePress();
  for (const Case& c : cases) {
    TORVEBOMBomRequest request = Request(View::Flat, {"document", "quantity"});
    request.rules = c.rules;
    EXPECT_EQ(Rows(Build(p.tree, request)), c.expected) << c.rule;
  }
  // The description is made from the rules alone, without a tree, and the order of its pairs is
  // part of what is compared.
  EXPECT_EQ(TORVEBOMBomDescribeRules({}), (std::vector<std::pair<std::string, std::string>>{
                                              {"suppressed", "left out"},
                                              {"hidden", "counted"},
                                              {"missing", "counted and marked"},
                                              {"unresolved", "listed apart"}}));
}

TEST(BomTable, SuppressedSubAssemblyLeavesOutItsWholeSubtree) {
  Press p = MakePress();
  // Ram.1 holds two of the three cylinders. With it go two pistons and four seals, though none of
  // them is suppressed itself, which leaves one cylinder, one piston and two seals from Ram.2.
  p.tree.GetNode(p.ram1)->suppressed = true;
  EXPECT_EQ(Rows(Build(p.tree, Request(View::Consolidated, {"document", "quantity"}))),
            (std::vector<std::string>{"Frame|1", "Ram|1", "Cylinder|1", "Piston|1", "Seal|2", "Bolt|1", "Guard|1",
                                      "Encoder|1"}));
}

TEST(BomTable, ParameterColumnsAreTypedAndInstanceValuesComeFirst) {
  Press p = MakePress();
  // These sets belong to the instance Frame.1. The Frame document keeps its own Material.Mass_kg
  // of 120, so the lookup has two candidates and must take the 118 given here.
  TORVEBOMAssemblyPropertySets* sets = p.tree.EditNodePropertySets(p.frame);
  int set = sets->AddSet(TORVEBOMPropertySetKind::Ordinary, T("Material"));
  TORVEBOMAssemblyParam own;
  own.name = T("Mass_kg");
  own.value = T("118");
  own.valueType = 2;
  sets->AddParam(TORVEBOMPropertySetKind::Ordinary, set, own);
  TORVEBOMBomTable table = Build(p.tree, Request(View::Indented, {"name", "Material.Mass_kg"}));
  // Comparing values compares the type held as well as the number: 118 has value type 2 and must
  // come out as an integer, not as the real 118.0.
  EXPECT_EQ(table.GetCell(1, 1), TORVEBOMBomValue(std::int64_t{118}));  // the instance's own value
  EXPECT_EQ(table.GetCell(4, 1), TORVEBOMBomValue(2.5));                 // Piston.1, from its document
  EXPECT_EQ(table.GetCell(5, 1), TORVEBOMBomValue(std::string("n/a")));  // not a real number: text
  EXPECT_EQ(table.GetCell(0, 1), TORVEBOMBomValue());                    // none
  EXPECT_EQ(table.GetColumn(1).title, "Material.Mass_kg");
}

TEST(BomTable, TypedParameterValues) {
  struct Case {
    const char* value;
    int valueType;
    TORVEBOMBomValue expected;
  };
  // Type 2 reads integers, 3 reals and 4 yes or no in either case; types 1 and 5 stay text. Text
  // that does not fit its type as a whole is kept unchanged rather than cut short or dropped:
  // "4.5" does not become 4, nor "1,5" become 1. "inf" stays text too, so it cannot enter a sum as
  // a number.
  const Case cases[] = {
      {"42", 2, std::int64_t{42}},     {"-7", 2, std::int64_t{-7}},      {"4.5", 2, std::string("4.5")},
      {"0.125", 3, 0.125},             {"1e3", 3, 1000.0},               {"1,5", 3, std::string("1,5")},
      {"YES", 4, true},                {"no", 4, false},                 {"maybe", 4, std::string("maybe")},
      {"2025-09-30", 5, std::string("2025-09-30")}, {"12", 1, std::string("12")}, {"inf", 3, std::string("inf")},
  };
  for (const Case& c : cases) {
    TORVEBOMAssemblyParam param;
    param.value = T(c.value);
    param.valueType = c.valueType;
    EXPECT_EQ(TORVEBOMBomParameter::Typed(param), c.expected) << c.value << " type " << c.valueType;
  }
}

TEST(BomTable, RollUpMultipliesByQuantitySubtotalsSubAssembliesAndListsWhatItCouldNotCount) {
  Press p = MakePress();
  TORVEBOMBomRequest request = Request(View::Indented, {"path"});
  // A sum needs no column of its own in the request: it adds one after the requested columns, here
  // column 1 behind path.
  request.sums = {"Material.Mass_kg"};
  TORVEBOMBomTable table = Build(p.tree, request);
  ASSERT_EQ(table.GetRollUps().size(), 1u);
  // This refers into the table, so the table must stay alive and must not be built again while
  // rollUp is in use. The flat request further down therefore gets a table of its own.
  const TORVEBOMBomRollUp& rollUp = table.GetRollUps()[0];
  // One frame of 120 and three pistons of 2.5 give 127.5. The six seals carry "n/a" and add
  // nothing.
  EXPECT_DOUBLE_EQ(rollUp.total, 120 + 3 * 2.5);
  std::vector<std::string> lacking, notNumeric;
  for (int o : rollUp.lacking) lacking.push_back(table.GetPath(o));
  for (int o : rollUp.notNumeric) notNumeric.push_back(table.GetPath(o));
  // Only leaves are reported as lacking the value. Press, Ram and Cylinder have no mass either,
  // but their figure comes from what is below them. Tag.1, which names no document, is not listed.
  EXPECT_EQ(lacking, (std::vector<std::string>{"Press/Bolt.1", "Press/Guard.1", "Press/Encoder.1"}));
  EXPECT_EQ(notNumeric.size(), 6u);
  EXPECT_EQ(notNumeric[0], "Press/Ram.1/Cylinder.1/Seal.1");
  // Each carries its value as the file gives it, so no output goes back to the tree.
  ASSERT_EQ(rollUp.notNumericText.size(), rollUp.notNumeric.size());
  EXPECT_EQ(rollUp.notNumericText[0], "n/a");
  EXPECT_EQ(table.GetColumn(1).title, "Material.Mass_kg total");
  // A sub-assembly's cell is the subtotal of its own subtree, so the same 2.5 shows in Cylinder.1,
  // Ram.1 and the press. The total must come from the root and not from adding up the column.
  EXPECT_EQ(TORVEBOMBomValueText(table.GetCell(2, 1)), "5");    // Ram.1: two pistons
  EXPECT_EQ(TORVEBOMBomValueText(table.GetCell(3, 1)), "2.5");  // Cylinder.1
  EXPECT_EQ(table.GetCell(5, 1), TORVEBOMBomValue());           // Seal.1 gave nothing
  EXPECT_EQ(TORVEBOMBomValueText(table.GetCell(0, 1)), "127.5");

  // The sums stay in the request, and only view and columns change. Here a row stands for a
  // document, so its cell is value times quantity: 3 * 2.5 = 7.5 for Piston. Rows that gave no
  // number stay empty instead of showing 0.
  request.view = View::Flat;
  request.columns = {"document"};
  EXPECT_EQ(Rows(Build(p.tree, request)),
            (std::vector<std::string>{"Frame|120", "Piston|7.5", "Seal|", "Bolt|", "Guard|", "Encoder|"}));
}

TEST(BomTable, BadRequestsFailWithASentenceNamingTheCulprit) {
  Press p = MakePress();
  struct Case {
    TORVEBOMBomRequest request;
    const char* message;
  };
  // A name with a dot is looked up as Set.Parameter and one without as a built-in column, hence
  // two different messages for an unknown name.
  TORVEBOMBomRequest unknownColumn = Request(View::Flat, {"item", "colour"});
  TORVEBOMBomRequest unknownParameter = Request(View::Flat, {"Material.Density"});
  TORVEBOMBomRequest unknownSum = Request(View::Flat);
  unknownSum.sums = {"Cost.Price"};
  TORVEBOMBomRequest noPath = Request(View::SingleLevel);
  noPath.path = "Press/Ram.9";
  // Sensor.1 is in the tree but suppressed. The message must tell this apart from a path that does
  // not exist.
  TORVEBOMBomRequest leftOut = Request(View::SingleLevel);
  leftOut.path = "Press/Sensor.1";
  const Case cases[] = {
      {unknownColumn, "unknown column \"colour\" (a property value is a column named Set.Parameter)"},
      {unknownParameter, "no property set of the file has the parameter \"Material.Density\""},
      {unknownSum, "no property set of the file has the parameter \"Cost.Price\" to sum"},
      {noPath, "no instance at the path \"Press/Ram.9\""},
      {leftOut, "the instance at the path \"Press/Sensor.1\" is left out by the inclusion rules"},
  };
  for (const Case& c : cases) {
    // A fresh table and message for each case keep the result of one from hiding a failure in the
    // next. A failed build must leave the table without rows.
    TORVEBOMBomTable table;
    std::string error;
    EXPECT_FALSE(table.Build(p.tree, c.request, error));
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(table.GetRowCount(), 0);
  }
  // This request is valid in itself; it fails because a tree without nodes has no root to start
  // from.
  TORVEBOMAssemblyTree empty;
  TORVEBOMBomTable table;
  std::string error;
  EXPECT_FALSE(table.Build(empty, Request(View::Flat), error));
  EXPECT_EQ(error, "the file holds no root assembly");
}

TEST(BomTable, SetNamesWithDotsAreFound) {
  Press p = MakePress();
  TORVEBOMAssemblyPropertySets* sets = p.tree.EditNodePropertySets(p.bolt);
  // The set name has a dot of its own, so "Pset.Common.Grade" cannot be split at its first dot:
  // that would look for a parameter "Common.Grade" in a set "Pset".
  int set = sets->AddSet(TORVEBOMPropertySetKind::BIM, T("Pset.Common"));
  TORVEBOMAssemblyParam param;
  param.name = T("Grade");
  param.value = T("8.8");
  sets->AddParam(TORVEBOMPropertySetKind::BIM, set, param);
  TORVEBOMBomTable table = Build(p.tree, Request(View::Indented, {"Pset.Common.Grade"}));
  // Row 16 is Bolt.1, item 4 of the indented view, after the root, the frame and the two rams with
  // their fourteen rows in all.
  EXPECT_EQ(table.GetCell(16, 0), TORVEBOMBomValue(std::string("8.8")));
}

// Paths and item numbers build on the row asked for before: any order of rows gives
// the same cells, and unnamed nodes count every sibling, the left-out ones too.
TEST(BomTable, PathsAndItemNumbersDoNotDependOnTheOrderRowsAreAskedIn) {
  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyNode unnamed;
  TORVEBOMAssemblyNode named;
  const int root = tree.AddNode(-1, unnamed);
  // The first child is suppressed and has no row, yet it still takes index 0. The next one is
  // therefore [1] in its path while its item number is 1, the first that is counted.
  tree.GetNode(tree.AddNode(root, unnamed))->suppressed = true;
  const int a = tree.AddNode(root, unnamed);
  tree.AddNode(a, unnamed);
  tree.AddNode(a, unnamed);
  // The name is not plain ASCII, so the comparison also covers the way from UTF-8 into the tree
  // and back.
  named.name = T("N\xC3\xA9");
  tree.AddNode(a, named);
  named.name = T("B");
  const int b = tree.AddNode(root, named);
  tree.AddNode(b, unnamed);
  const std::vector<std::string> expected = {
      "0|[0]", "1|[0]/[1]", "1.1|[0]/[1]/[0]", "1.2|[0]/[1]/[1]", "1.3|[0]/[1]/N\xC3\xA9", "2|[0]/B", "2.1|[0]/B/[0]"};
  TORVEBOMBomTable table = Build(tree, Request(View::Indented, {"item", "path"}));
  ASSERT_EQ(Rows(table), expected);
  // Backwards, mixed, and with rows asked for twice running. All three orders use the same table,
  // so whatever one order leaves behind is there for the next.
  const std::vector<std::vector<int>> orders = {{6, 5, 4, 3, 2, 1, 0}, {4, 0, 6, 2, 3, 1, 5}, {3, 3, 6, 6, 0, 4}};
  for (const std::vector<int>& order : orders) {
    for (int r : order) {
      const std::string row = TORVEBOMBomValueText(table.GetCell(r, 0)) + "|" + TORVEBOMBomValueText(table.GetCell(r, 1));
      EXPECT_EQ(row, expected[static_cast<std::size_t>(r)]) << "row " << r;
      // The table's path must also agree with the one the tree gives for that row's node.
      EXPECT_EQ(TORVEBOMBomValueText(table.GetCell(r, 1)), tree.GetPath(table.GetRowNode(r)).toUTF8());
    }
  }
}

// The writers copy cells out with AppendCellText: the same text as the value, and the
// same answer to whether it is a text, for every column of every view.
TEST(BomTable, AppendedCellTextIsTheValuesText) {
  Press p = MakePress();
  const std::vector<std::string> every = {"item", "level", "path", "name", "identifier", "document", "file",
                                          "type", "quantity", "unit", "status", "config", "layer", "visible",
                                          "suppressed", "reflink", "instances", "Material.Mass_kg"};
  for (View view : {View::Indented, View::Flat, View::Consolidated, View::SingleLevel}) {
    TORVEBOMBomRequest request = Request(view, every);
    // The sum adds a numeric column in each view, so the totals are compared as well.
    request.sums = {"Material.Mass_kg"};
    TORVEBOMBomTable table = Build(p.tree, request);
    ASSERT_GT(table.GetRowCount(), 0);
    for (int r = 0; r < table.GetRowCount(); ++r) {
      for (int c = 0; c < table.GetColumnCount(); ++c) {
        // The decimal sign is the caller's choice, and both ways to the text must apply it alike:
        // 2.5 becomes "2,5" with a comma.
        for (char point : {'.', ','}) {
          const TORVEBOMBomValue value = table.GetCell(r, c);
          // Text already in the string shows that the call appends and does not overwrite.
          std::string text = "kept";
          const bool isText = table.AppendCellText(r, c, text, point);
          EXPECT_EQ(text, "kept" + TORVEBOMBomValueText(value, point)) << TORVEBOMBomTable::ViewName(view) << " " << r << " " << c;
          EXPECT_EQ(isText, std::holds_alternative<std::string>(value)) << TORVEBOMBomTable::ViewName(view) << " " << r << " " << c;
        }
      }
    }
    // A row past the end or a negative column answers false and leaves the string as it was.
    std::string untouched;
    EXPECT_FALSE(table.AppendCellText(table.GetRowCount(), 0, untouched));
    EXPECT_FALSE(table.AppendCellText(0, -1, untouched));
    EXPECT_TRUE(untouched.empty());
  }
}

// A column marked per document has one cell for all the rows of a document, which is
// what lets a writer measure it once per document.
TEST(BomTable, PerDocumentColumnsHaveOneCellPerDocument) {
  Press p = MakePress();
  const std::vector<std::string> every = {"item", "level", "path", "name", "identifier", "document", "file",
                                          "type", "quantity", "unit", "status", "config", "reflink", "instances"};
  for (View view : {View::Indented, View::Flat, View::Consolidated, View::SingleLevel}) {
    TORVEBOMBomTable table = Build(p.tree, Request(view, every));
    std::vector<std::string> marked;
    for (int c = 0; c < table.GetColumnCount(); ++c) {
      if (!table.GetColumn(c).perDocument) continue;
      marked.push_back(table.GetColumn(c).key);
      std::map<int, std::string> cellOfDocument;
      for (int r = 0; r < table.GetRowCount(); ++r) {
        const std::string cell = TORVEBOMBomValueText(table.GetCell(r, c));
        // emplace keeps the first cell seen for a document and returns it for later rows, so each
        // further row is compared with that first one.
        auto [known, added] = cellOfDocument.emplace(table.GetRowDocument(r), cell);
        EXPECT_EQ(known->second, cell) << TORVEBOMBomTable::ViewName(view) << " " << table.GetColumn(c).key;
      }
    }
    // Seal.1 and Seal.2 share a document but not a name or identifier, so in the indented view
    // these two differ from row to row. In the other views a row stands for a document, and they
    // follow it.
    const std::vector<std::string> expected =
        view == View::Indented ? std::vector<std::string>{"document", "file", "type"}
                               : std::vector<std::string>{"name", "identifier", "document", "file", "type"};
    EXPECT_EQ(marked, expected) << TORVEBOMBomTable::ViewName(view);
  }
}

TEST(BomWalk, DeepChainNeedsNoRecursion) {
  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyDocument document;
  document.name = T("Link");
  int d = tree.AddDocument(document);
  TORVEBOMAssemblyNode node;
  node.document = d;
  int parent = tree.AddNode(-1, node);
  // Each node becomes the parent of the next: one chain of 200000 links below the root, deep
  // enough that a call per level could exhaust the stack.
  for (int i = 0; i < 200000; ++i) parent = tree.AddNode(parent, node);
  TORVEBOMBomWalk walk(tree, {});
  EXPECT_EQ(walk.GetOccurrences().size(), 200001u);
  EXPECT_EQ(walk.GetOccurrences().back().level, 200000);
  EXPECT_TRUE(walk.GetOccurrences().back().IsLeaf());
}

}  // namespace
}  // namespace bomtest

// Roles, quantities from parameters, differing values, the multi-level view: the
// quantity engine on trees built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "bom/TORVEBOMBomCatalog.h"
#include "bom/TORVEBOMBomRoles.h"
#include "tests/bom/BomSample.h"

namespace bomtest {
namespace {

using View = TORVEBOMBomView;

// Adds a parameter to the ordinary set of that name and creates the set only if it isn't there
// yet, so several calls with one set name fill one set. It doesn't look for a parameter of the
// same name; each call adds one.
void Param(TORVEBOMAssemblyPropertySets& sets, const char* set, const char* name, const char* value, int type) {
  int index = -1;
  for (int s = 0; s < sets.GetCount(TORVEBOMPropertySetKind::Ordinary); ++s)
    if (sets.GetSet(TORVEBOMPropertySetKind::Ordinary, s)->name == T(set)) index = s;
  if (index < 0) index = sets.AddSet(TORVEBOMPropertySetKind::Ordinary, T(set));
  TORVEBOMAssemblyParam param;
  param.name = T(name);
  param.value = T(value);
  param.valueType = type;
  sets.AddParam(TORVEBOMPropertySetKind::Ordinary, index, param);
}

// Puts the parameter on the instance, not on its document, so other instances of the same part
// don't get it.
void NodeParam(Press& p, int node, const char* set, const char* name, const char* value, int type = 1) {
  Param(*p.tree.EditNodePropertySets(node), set, name, value, type);
}

TEST(BomRoles, SettingsFileLinesAndTheirErrors) {
  struct Case {
    std::string text;
    bool ok;
    std::string partNumber;  // after reading, with "Cmd.Line" named on the command line for uom
    std::string error;
  };
  const Case cases[] = {
      {"# roles\npart-number = Catalogue.PartNo  # the ERP's\n\nuom=Engineering.Unit\n", true, "Catalogue.PartNo", ""},
      {"description Catalogue.Text\n", false, "", "line 1 is no setting \"role = Set.Parameter\""},
      {"\ncolour = Paint.Colour\n", false, "", "line 2 is no setting"},
      {"revision =\n", false, "", "line 1 is no setting"},
  };
  for (const Case& c : cases) {
    TORVEBOMBomRoles roles;
    // Set before the file is read, as a role given on the command line would be. The first case
    // names another uom parameter, which must not replace it.
    roles[TORVEBOMBomRole::UnitOfMeasure] = "Cmd.Line";
    std::string error;
    EXPECT_EQ(TORVEBOMBomReadRoleSettings(c.text, roles, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(roles[TORVEBOMBomRole::PartNumber], c.partNumber);
      EXPECT_EQ(roles[TORVEBOMBomRole::UnitOfMeasure], "Cmd.Line");  // the command line wins
    } else {
      // rfind with position 0 matches only at the start, so the expected text is a prefix and the
      // message may go on after it.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
}

// Neither parameter name is given in the request, so the role is found from common names.
// Erp.part_number is on three instances and Old.PARTNO on one document, so the first is chosen for
// the whole table.
TEST(BomRoles, CommonNamesInAnyLetterCaseTheOneCarriedMostWins) {
  Press p = MakePress();
  Param(p.tree.GetDocument(p.tree.GetNode(p.frame)->document)->propertySets, "Old", "PARTNO", "F-1", 1);
  for (int node : {p.frame, p.bolt, p.guard}) NodeParam(p, node, "Erp", "part_number", "X-9");
  TORVEBOMBomRequest request;
  request.view = View::Flat;
  request.columns = {"document", "part-number"};
  TORVEBOMBomTable table = Build(p.tree, request);
  // The metadata states which parameter was chosen, so a reader of the table can tell where the
  // numbers come from.
  EXPECT_EQ(table.GetMetadata()[6], (std::pair<std::string, std::string>{"part number", "Erp.part_number"}));
  // The frame carries both parameters and shows the value of the chosen one. Naming Old.PARTNO in
  // the request below overrides the choice and gives F-1 instead.
  EXPECT_EQ(Rows(table)[0], "Frame|X-9");
  request.roles[TORVEBOMBomRole::PartNumber] = "Old.PARTNO";
  EXPECT_EQ(Rows(Build(p.tree, request))[0], "Frame|F-1");
  // "none" switches the role off. The part-number column is still asked for, so the table can't be
  // built.
  request.roles[TORVEBOMBomRole::PartNumber] = "none";
  std::string error;
  TORVEBOMBomTable refused;
  // Calls the table's own Build, since this one is meant to fail and the error text is to be
  // checked.
  EXPECT_FALSE(refused.Build(p.tree, request, error));
  EXPECT_EQ(error, "no part-number parameter in the file: name it with --part-number Set.Parameter");
}

TEST(BomRoles, CatalogueCountsCarriersAndSuggestsNearNames) {
  Press p = MakePress();
  // Mass_kg is already on three documents; this puts it on one instance as well. The catalogue
  // keeps one entry for the name and counts documents and instances apart.
  NodeParam(p, p.bolt, "Material", "Mass_kg", "0.1", 3);
  NodeParam(p, p.guard, "Purchasing", "Supplier", "Acme");
  const auto uses = TORVEBOMBomCatalog::List(p.tree);
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].name, "Material.Mass_kg");
  EXPECT_EQ(uses[0].documents, 3);  // Frame, Piston, Seal
  EXPECT_EQ(uses[0].instances, 1);
  EXPECT_EQ(uses[0].valueTypes, std::vector<std::string>{"real"});
  // A near name is found despite another letter case and a missing ending, or with one letter
  // dropped as in Suplier. A name close to nothing in the file gives an empty list, not a poor
  // guess.
  EXPECT_EQ(TORVEBOMBomCatalog::Nearest(uses, "material.mass"), std::vector<std::string>{"Material.Mass_kg"});
  EXPECT_EQ(TORVEBOMBomCatalog::Nearest(uses, "Purchasing.Suplier"), std::vector<std::string>{"Purchasing.Supplier"});
  EXPECT_TRUE(TORVEBOMBomCatalog::Nearest(uses, "Paint.Colour").empty());
}

// An instance counts as its own quantity times those of the instances above it. A quantity that
// can't be used is taken as 1 and reported, so the part stays in the table.
TEST(BomRoles, QuantityParametersMultiplyDownAndBadOnesAreCountedAsOne) {
  Press p = MakePress();
  NodeParam(p, p.ram1, "Engineering", "Qty", "2", 2);  // Ram.1 counts twice: its cylinders too
  const int piston = p.tree.FindNode(T("Press/Ram.1/Cylinder.1/Piston.1"));
  NodeParam(p, piston, "Engineering", "Qty", "3", 2);
  // One fault of each sort: text that is no number, a negative number, not-a-number, and a number
  // too large for a double.
  const struct {
    const char* value;
    int type;
  } faults[] = {{"x", 1}, {"-1", 2}, {"nan", 3}, {"1e999", 3}};
  const int seals[] = {p.tree.FindNode(T("Press/Ram.2/Cylinder.1/Seal.1")), p.tree.FindNode(T("Press/Ram.2/Cylinder.1/Seal.2")),
                       p.tree.FindNode(T("Press/Ram.1/Cylinder.2/Seal.1")), p.tree.FindNode(T("Press/Ram.1/Cylinder.2/Seal.2"))};
  // Seal i gets fault i: the two seals under Ram.2 get "x" and "-1", the two under Ram.1 get "nan"
  // and "1e999".
  for (int i = 0; i < 4; ++i) NodeParam(p, seals[i], "Engineering", "Qty", faults[i].value, faults[i].type);
  // Zero is a valid quantity: the bolt keeps its row, with 0, and no finding is made for it.
  NodeParam(p, p.bolt, "Engineering", "Qty", "0", 2);
  TORVEBOMBomRequest request;
  request.view = View::Flat;
  request.columns = {"document", "quantity"};
  TORVEBOMBomTable table = Build(p.tree, request);
  // Pistons: Ram.1 x2 x (3 + 1) + Ram.2 x1 = 9; seals: 2 x 4 + 2 = 10, the bad ones as 1.
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"Frame|1", "Piston|9", "Seal|10", "Bolt|0", "Guard|1", "Encoder|1"}));
  std::vector<std::string> messages;
  for (const TORVEBOMBomFinding& finding : table.GetFindings())
    if (finding.code == "quantity-not-a-count") messages.push_back(finding.message);
  // The findings come in the order of the tree, Ram.1 before Ram.2, not in the order the
  // parameters were set above.
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Press/Ram.1/Cylinder.2/Seal.1: quantity \"nan\" (Engineering.Qty) is not a number of at least 0; counted as 1",
                          "Press/Ram.1/Cylinder.2/Seal.2: quantity \"1e999\" (Engineering.Qty) is not a number of at least 0; counted as 1",
                          "Press/Ram.2/Cylinder.1/Seal.1: quantity \"x\" (Engineering.Qty) is not a number of at least 0; counted as 1",
                          "Press/Ram.2/Cylinder.1/Seal.2: quantity \"-1\" (Engineering.Qty) is not a number of at least 0; counted as 1"}));
}

TEST(BomRoles, GroupedCellsOfDifferingInstancesListTheirValues) {
  Press p = MakePress();
  int i = 0;
  for (int cylinder : p.cylinders) {
    // Child 0 is the piston, so this is the first seal of each cylinder; the second seals get no
    // supplier.
    const int seal = p.tree.GetChild(cylinder, 1);
    // i is 0, 1, 2 over the three cylinders, so the middle one gets Acme and the others Nordwerk.
    // With the three seals left without a supplier that makes 2, 1 and 3.
    NodeParam(p, seal, "Purchasing", "Supplier", i++ == 1 ? "Acme" : "Nordwerk");
  }
  TORVEBOMBomRequest request;
  request.view = View::Flat;
  request.columns = {"document", "quantity", "Purchasing.Supplier"};
  TORVEBOMBomTable table = Build(p.tree, request);
  // A missing value counts as a value of its own, hence 3 and not 2.
  EXPECT_EQ(Rows(table)[2], "Seal|6|(3 values)");
  TORVEBOMBomValueCounts values;
  // Row 2 is the seals and column 2 the supplier. The values come in the order they are first met
  // in the tree: Nordwerk, none, Acme.
  ASSERT_TRUE(table.GetCellValues(2, 2, values));
  ASSERT_EQ(values.size(), 3u);
  std::vector<std::string> listed;  // value (none for the instances without it) and count
  for (const auto& [value, count] : values)
    listed.push_back((value.index() == 0 ? std::string("none") : TORVEBOMBomValueText(value)) + " " + std::to_string(count));
  EXPECT_EQ(listed, (std::vector<std::string>{"Nordwerk 2", "none 3", "Acme 1"}));
  EXPECT_FALSE(table.GetCellValues(1, 2, values));  // the pistons agree: none
  // Splitting gives each value its own row in that same order, and the quantities 2, 3 and 1 still
  // add up to the 6 seals. Parts whose instances agree keep one row.
  request.splitBy = "Purchasing.Supplier";
  EXPECT_EQ(Rows(Build(p.tree, request)),
            (std::vector<std::string>{"Frame|1|", "Piston|3|", "Seal|2|Nordwerk", "Seal|3|", "Seal|1|Acme", "Bolt|1|",
                                      "Guard|1|", "Encoder|1|"}));
}

TEST(BomRoles, GroupedRowsShowInstanceValuesOnlyWhereTheInstancesAgree) {
  Press p = MakePress();
  // Only one of the three pistons gets a configuration, so their row has two values, empty and
  // Long.
  p.tree.GetNode(p.tree.FindNode(T("Press/Ram.2/Cylinder.1/Piston.1")))->configName = T("Long");
  TORVEBOMBomRequest request;
  request.view = View::Flat;
  request.columns = {"document", "config", "level", "path"};
  TORVEBOMBomTable table = Build(p.tree, request);
  EXPECT_EQ(Rows(table)[0], "Frame||1|Press/Frame.1");  // one instance: its own values
  // All three pistons are at level 3, so the level is shown; their paths all differ, so only the
  // count of them is.
  EXPECT_EQ(Rows(table)[1], "Piston|(2 values)|3|(3 values)");
  // None of the six seals has a configuration. They agree on the empty value, so the cell is blank
  // and GetCellValues returns false for it.
  EXPECT_EQ(Rows(table)[2], "Seal||3|(6 values)");
  TORVEBOMBomValueCounts values;
  ASSERT_TRUE(table.GetCellValues(1, 1, values));
  std::vector<std::string> listed;
  for (const auto& [value, count] : values) listed.push_back(TORVEBOMBomValueText(value) + " " + std::to_string(count));
  // The first entry is the empty configuration of two pistons: its text is nothing, followed by a
  // space and the count.
  EXPECT_EQ(listed, (std::vector<std::string>{" 2", "Long 1"}));
  EXPECT_FALSE(table.GetCellValues(2, 1, values));
}

TEST(BomRoles, MultiLevelOfThePressListsEachSubAssemblyOnceAndTheOtherRamAsAVariant) {
  Press p = MakePress();
  TORVEBOMBomRequest request;
  request.view = View::MultiLevel;
  request.columns = {"level", "item", "parent", "document", "quantity", "status"};
  TORVEBOMBomTable table = Build(p.tree, request);
  EXPECT_EQ(table.GetColumn(4).title, "Quantity per parent");
  // The first Ram has two cylinders and the second one, so the second is listed apart as variant
  // 2. Quantities are per parent: 2 seals in one cylinder, not 6 in the press. The cylinder under
  // variant 2 is the same as the one at 2.1, so its piston and seals aren't listed again.
  EXPECT_EQ(Rows(table), (std::vector<std::string>{
                             "1|1|Press|Frame|1|", "1|2|Press|Ram|1|", "2|2.1|Ram|Cylinder|2|", "3|2.1.1|Cylinder|Piston|1|",
                             "3|2.1.2|Cylinder|Seal|2|", "1|3|Press|Ram|1|variant 2", "2|3.1|Ram (variant 2)|Cylinder|1|",
                             "1|4|Press|Bolt|1|", "1|5|Press|Guard|1|", "1|6|Press|Encoder|1|missing"}));
  EXPECT_EQ(table.GetRowLevel(3), 3);
  ASSERT_EQ(table.GetFindings().size(), 1u);
  EXPECT_EQ(table.GetFindings()[0].code, "parents-differ");
  // A child below the instance whose RefLink names nothing has no parent row: said so.
  p.Node(p.tag, "Label.1", p.tree.GetNode(p.bolt)->document);
  // The finding about the differing rams is still there and comes first; the one for the label is
  // added behind it.
  TORVEBOMBomTable orphan = Build(p.tree, request);
  ASSERT_EQ(orphan.GetFindings().size(), 2u);
  EXPECT_EQ(orphan.GetFindings()[1].message,
            "1 instance is below an instance whose RefLink names no document, first Press/Tag.1/Label.1: the "
            "multi-level view has no parent row for them (the flat view counts them)");
}

// The multi-level rows multiplied out: a parent is "Document" or "Document (variant N)",
// a component names its variant in the status; each sub-assembly's rows are listed
// once, so its total is the sum over the rows that use it.
std::map<std::string, double> MultipliedOut(const TORVEBOMBomTable& multi) {
  // One row of the table: a component, the parent that uses it and how many go into one of that
  // parent.
  struct Edge {
    std::string parent, child;
    double quantity;
  };
  std::vector<Edge> edges;
  std::map<std::string, int> users;  // rows naming the child, not yet added up
  // Reads the columns by position, so the request must list parent, document, quantity and status
  // in that order.
  for (int r = 0; r < multi.GetRowCount(); ++r) {
    const std::string status = TORVEBOMBomValueText(multi.GetCell(r, 3));
    const std::size_t variant = status.find("variant ");
    std::string child = TORVEBOMBomValueText(multi.GetCell(r, 1));
    // The status "variant 2" on a Ram row makes the child "Ram (variant 2)", the very text its
    // components have as their parent, so the rows link up.
    if (variant != std::string::npos) child += " (" + status.substr(variant) + ")";
    const TORVEBOMBomValue quantity = multi.GetCell(r, 2);
    // A quantity is either an integer, alternative 2 of the value, or a double. Any other kind
    // makes std::get throw and the test fail.
    edges.push_back({TORVEBOMBomValueText(multi.GetCell(r, 0)), child,
                     quantity.index() == 2 ? static_cast<double>(std::get<std::int64_t>(quantity)) : std::get<double>(quantity)});
    ++users[child];
  }
  std::map<std::string, double> total;
  std::map<std::string, bool> parent;
  for (const Edge& edge : edges) parent[edge.parent] = true;
  std::vector<std::string> ready;
  // A parent that no row names as a component is a top assembly and counts once.
  for (const auto& [name, is] : parent)
    if (users.count(name) == 0) ready.push_back(name), total[name] = 1.0;
  std::map<std::string, double> leaves;
  while (!ready.empty()) {
    const std::string name = ready.back();
    ready.pop_back();
    for (const Edge& edge : edges) {
      if (edge.parent != name) continue;
      // For the press, Cylinder is used by two rows: 1 Ram x 2 plus 1 Ram (variant 2) x 1 = 3. Its
      // row of 2 seals then gives 3 x 2 = 6, as in the flat view.
      total[edge.child] += total[name] * edge.quantity;
      // Only components that are no row's parent are parts in the sense of the flat view, so only
      // these are returned.
      if (parent.count(edge.child) == 0) leaves[edge.child] += total[name] * edge.quantity;
      // A sub-assembly is taken up only after the last row using it has been added. Any earlier,
      // its total would be partial and too little would be passed down to its components.
      if (--users[edge.child] == 0 && parent.count(edge.child) != 0) ready.push_back(edge.child);
    }
  }
  return leaves;
}

// On generated trees (sub-assemblies repeated, instance quantities, a child left out
// here and there so that instances of one document differ): the multi-level
// quantities multiplied out give the flat view's.
TEST(BomRoles, MultiLevelMultipliedOutIsTheFlatViewOnGeneratedTrees) {
  int withVariants = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    // The seed alone drives the random choices of a tree, and it is printed on failure so that the
    // tree can be looked at again.
    std::mt19937 random(seed);
    Press p;
    std::vector<int> documents;
    for (int d = 0; d < 12; ++d) documents.push_back(p.Document(("D" + std::to_string(d)).c_str(), "f"));
    p.root = p.Node(-1, "Root", p.Document("Root", "root.asm"));
    std::map<int, std::vector<std::pair<int, int>>> structure;  // document: (child document, count)
    // Documents 0 to 7 get three components each and 8 to 11 none, so these are always parts. A
    // component's number is 1 to 4 above its parent's, so no document can contain itself, directly
    // or further down.
    for (int d = 0; d < 8; ++d)
      for (int k = 0; k < 3; ++k)
        structure[documents[static_cast<std::size_t>(d)]].emplace_back(
            documents[static_cast<std::size_t>(std::min(11, d + 1 + static_cast<int>(random() % 4)))],
            1 + static_cast<int>(random() % 2));
    std::vector<std::pair<int, int>> stack{{p.root, documents[0]}};
    // Stops at 4000 nodes. Whatever is still on the stack then is left out, which also makes some
    // instances of a document differ.
    for (int built = 0; !stack.empty() && built < 4000; ++built) {
      // Copied, not referred to, because pop_back removes the entry on the next line.
      const auto [parent, document] = stack.back();
      stack.pop_back();
      const int node = p.Node(parent, ("N" + std::to_string(built)).c_str(), document);
      // About one instance in five gets a quantity from 0 to 3, so zero and multiplied branches
      // both occur.
      if (random() % 5 == 0) NodeParam(p, node, "Engineering", "Quantity", std::to_string(random() % 4).c_str(), 2);
      for (const auto& [child, count] : structure[document])
        for (int q = 0; q < count; ++q)
          if (random() % 17 != 0) stack.emplace_back(node, child);
    }
    TORVEBOMBomRequest request;
    request.view = View::Flat;
    request.columns = {"document", "quantity"};
    TORVEBOMBomTable flat = Build(p.tree, request);
    std::map<std::string, double> expected;
    // The flat view gives the total of each part over the whole tree, the figure the multiplied
    // rows must reach.
    for (int r = 0; r < flat.GetRowCount(); ++r)
      expected[TORVEBOMBomValueText(flat.GetCell(r, 0))] = std::stod(TORVEBOMBomValueText(flat.GetCell(r, 1)));
    // The rest of the request is kept, so both views count by the same rules.
    request.view = View::MultiLevel;
    request.columns = {"parent", "document", "quantity", "status"};
    TORVEBOMBomTable multi = Build(p.tree, request);
    if (!multi.GetFindings().empty()) ++withVariants;
    std::map<std::string, double> multiplied = MultipliedOut(multi);
    // A variant's leaves are the same documents: add the variants up by document.
    std::map<std::string, double> byDocument;
    // Cuts the name at " (", so "D5 (variant 2)" is added to D5. The generated document names
    // don't contain that text themselves.
    for (const auto& [name, quantity] : multiplied) byDocument[name.substr(0, name.find(" ("))] += quantity;
    // The maps must hold the same parts as well as the same totals. Exact comparison of doubles
    // works here because the quantities are small whole numbers.
    EXPECT_EQ(byDocument, expected) << "seed " << seed;
    EXPECT_GE(p.tree.GetNodeCount(), 100) << "seed " << seed;  // a tree worth the name
    EXPECT_GE(expected.size(), 2u) << "seed " << seed;
  }
  // Guards the test itself: if hardly any tree had differing instances, the variants would go
  // untested although all totals agreed.
  EXPECT_GE(withVariants, 10);  // most trees hold instances of one document that differ
}

}  // namespace
}  // namespace bomtest

/*
 * Checks how a BOM table is written as delimited text. Single values go through Field with a comma
 * and with a tab as separator, then whole tables go through Write and are compared with rows put
 * together from Field, so the two ways of making a cell cannot drift apart. The last test covers
 * the Excel form, with its byte order mark, semicolons and decimal comma, and the metadata line
 * above the header.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "bom/TORVEBOMBomDelimited.h"
#include "tests/bom/BomSample.h"

namespace bomtest {
namespace {

// Two rules act in turn. Text beginning with =, +, -, @, a tab or a carriage return gets an
// apostrophe in front; then a field holding the separator, a quote or a line break is quoted, with
// inner quotes doubled. The apostrophe is for text only: the string "-2" becomes '-2, while the
// integer -3 stays -3.
TEST(BomDelimited, QuotesAndGuardsFieldsAsASpreadsheetNeeds) {
  struct Case {
    TORVEBOMBomValue value;
    const char* csv;
    const char* tsv;
  };
  const Case cases[] = {
      {std::string("Bolt M8"), "Bolt M8", "Bolt M8"},
      {std::string("a,b"), "\"a,b\"", "a,b"},
      {std::string("tab\there"), "tab\there", "\"tab\there\""},
      {std::string("say \"hi\""), "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
      {std::string("two\nlines"), "\"two\nlines\"", "\"two\nlines\""},
      {std::string("=HYPERLINK(\"x\")"), "\"'=HYPERLINK(\"\"x\"\")\"", "\"'=HYPERLINK(\"\"x\"\")\""},
      {std::string("+1"), "'+1", "'+1"},
      {std::string("-2"), "'-2", "'-2"},
      {std::string("@SUM(A1)"), "'@SUM(A1)", "'@SUM(A1)"},
      {std::string("\tlead"), "'\tlead", "\"'\tlead\""},
      {std::string("\rcr"), "\"'\rcr\"", "\"'\rcr\""},
      {std::string("a=b"), "a=b", "a=b"},
      {std::string("Seal \xC3\x98" "40"), "Seal \xC3\x98" "40", "Seal \xC3\x98" "40"},
      {std::int64_t{-3}, "-3", "-3"},
      {-0.5, "-0.5", "-0.5"},
      {true, "yes", "yes"},
      {TORVEBOMBomValue(), "", ""},
  };
  TORVEBOMBomDelimitedFormat csv;
  TORVEBOMBomDelimitedFormat tsv;
  // A tab now forces quotes and a comma no longer does, which is why "a,b" and the tab cases
  // differ between the two columns.
  tsv.separator = '\t';
  for (const Case& c : cases) {
    EXPECT_EQ(TORVEBOMBomDelimited::Field(c.value, csv), c.csv) << TORVEBOMBomValueText(c.value);
    EXPECT_EQ(TORVEBOMBomDelimited::Field(c.value, tsv), c.tsv) << TORVEBOMBomValueText(c.value);
  }
}

// Write makes its rows in place, without Field: the rows must still be Field's cells.
TEST(BomDelimited, WrittenRowsAreTheFieldsOfTheirCells) {
  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyNode node;
  node.name = T("Root");
  const int root = tree.AddNode(-1, node);
  for (const char* name : {"Bolt M8", "a,b", "a;b", "tab\there", "say \"hi\"", "two\nlines", "=HYPERLINK(\"x\")",
                           "+1", "-2", "@SUM(A1)", "\tlead", "\rcr", "a=b", "Seal \xC3\x98" "40", "", "-0.5"}) {
    node.name = T(name);
    // The node with the empty name gets another layer than the rest, so the layer column doesn't
    // hold one value throughout.
    node.layer = std::string(name).empty() ? -1 : 3;
    tree.AddNode(root, node);
  }
  TORVEBOMBomRequest request;
  request.columns = {"name", "path", "level", "quantity", "layer", "visible", "item"};
  TORVEBOMBomTable table = Build(tree, request);
  TORVEBOMBomDelimitedFormat csv;
  // Without the metadata line the output begins with the header row, as the expected text does.
  // The tab and Excel formats are copied from this one and inherit the setting.
  csv.metadataLine = false;
  TORVEBOMBomDelimitedFormat tsv = csv;
  tsv.separator = '\t';
  TORVEBOMBomDelimitedFormat excel = csv;
  excel.excel = true;
  for (const TORVEBOMBomDelimitedFormat& format : {csv, tsv, excel}) {
    // The Excel form separates by semicolon whatever its separator field holds; here that field is
    // still the default.
    const char separator = format.excel ? ';' : format.separator;
    std::string expected;
    for (int c = 0; c < table.GetColumnCount(); ++c)
      expected += (c == 0 ? "" : std::string(1, separator)) + TORVEBOMBomDelimited::Field(table.GetColumn(c).title, format);
    // Rows end in CR LF, the last one included.
    expected += "\r\n";
    for (int r = 0; r < table.GetRowCount(); ++r) {
      for (int c = 0; c < table.GetColumnCount(); ++c)
        expected += (c == 0 ? "" : std::string(1, separator)) + TORVEBOMBomDelimited::Field(table.GetCell(r, c), format);
      expected += "\r\n";
    }
    std::ostringstream out;
    TORVEBOMBomDelimited::Write(table, format, out);
    // Only the Excel form starts with the three bytes of the UTF-8 byte order mark.
    EXPECT_EQ(out.str(), (format.excel ? "\xEF\xBB\xBF" : "") + expected) << separator;
  }
}

TEST(BomDelimited, ExcelHabitsAndTheMetadataLine) {
  Press p = MakePress();
  TORVEBOMBomRequest request;
  request.view = TORVEBOMBomView::Flat;
  request.columns = {"document", "quantity"};
  request.sums = {"Material.Mass_kg"};
  TORVEBOMBomTable table = Build(p.tree, request);
  TORVEBOMBomDelimitedFormat excel;
  excel.excel = true;
  excel.metadataLine = true;
  std::ostringstream out;
  TORVEBOMBomDelimited::Write(table, excel, out);
  const std::string text = out.str();
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  // Three pistons of 2.5 kg make 7.5, written with a decimal comma. It needs no quotes because the
  // separator is a semicolon.
  EXPECT_NE(text.find("\r\nDocument;Quantity;Material.Mass_kg total\r\nFrame;1;120\r\nPiston;3;7,5\r\n"),
            std::string::npos)
      << text;
  // The text is cut from behind the 3 bytes of the mark to the first line end; find counts from
  // the start of the text, hence the - 3 in the length.
  EXPECT_EQ(text.substr(3, text.find("\r\n") - 3),
            "\"# view flat; unit MILLIMETER; suppressed left out; hidden counted; missing counted and marked; "
            "unresolved listed apart; quantity 1 per instance; uom EA\"");  // one field, quoted for its ';'


  TORVEBOMBomDelimitedFormat bare;  // the default: the header in row 1
  std::ostringstream plain;
  TORVEBOMBomDelimited::Write(table, bare, plain);
  EXPECT_EQ(plain.str().substr(0, plain.str().find("\r\n")), "Document,Quantity,Material.Mass_kg total");
}

}  // namespace
}  // namespace bomtest

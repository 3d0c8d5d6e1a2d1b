// One table of hostile names through every writer: no cell a spreadsheet would take as
// a formula (CSV, TSV, and XLSX as openpyxl reads it), valid JSON that gives the names
// back, no raw line separator in JSON lines, and a page whose data block no name ends.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

#include "tests/host/HostTestSupport.h"
#include "tests/host/HostileNames.h"

namespace {

using namespace hosttest;
using Json = nlohmann::json;

// The cells of a CSV or TSV text (quotes as RFC 4180 has them).
std::vector<std::string> Cells(const std::string& text, char separator) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"' && cells.back().empty()) {
      quoted = true;
    } else if (c == separator || c == '\n') {
      cells.emplace_back();
    } else if (c != '\r') {
      cells.back() += c;
    }
  }
  return cells;
}

bool StartsAFormula(const std::string& cell) {
  return !cell.empty() && std::string("=+-@\t\r").find(cell[0]) != std::string::npos;
}

std::set<std::string> Names() {
  std::set<std::string> names;
  for (const HostileName& hostile : HostileNames()) names.insert(hostile.name);
  return names;
}

TEST(OutputInjection, DelimitedTablesHoldNoFormula) {
  ScratchFolder scratch;
  const std::string file = HostileNamesFile(scratch);
  for (const char* format : {"csv", "tsv"}) {
    SCOPED_TRACE(format);
    Outcome run = Ebom({"bom", "--format", format, "--bare", file});
    ASSERT_EQ(run.code, 0) << run.err;
    int guarded = 0;
    for (const std::string& cell : Cells(run.out, *format == 'c' ? ',' : '\t')) {
      EXPECT_FALSE(StartsAFormula(cell)) << cell.substr(0, 40);
      if (cell.rfind("'=cmd|", 0) == 0 || cell.rfind("'@SUM", 0) == 0) ++guarded;
    }
    EXPECT_GE(guarded, 2);
  }
}

TEST(OutputInjection, AWorkbookHoldsNoFormulaAsASpreadsheetReadsIt) {
  if (std::system("/usr/bin/python3 -c 'import openpyxl' > /dev/null 2>&1") != 0)
    FAIL() << "openpyxl is needed to read the workbook back (the Debian package python3-openpyxl, scripts/setup.sh)";
  ScratchFolder scratch;
  const std::string file = HostileNamesFile(scratch);
  const std::string workbook = scratch / "table.xlsx";
  Outcome run = Ebom({"bom", "--format", "xlsx", "-o", workbook, file});
  ASSERT_EQ(run.code, 0) << run.err;
  // The 1 MB name is longer than a cell takes: cut, and said.
  EXPECT_NE(run.err.find("longer than a spreadsheet cell takes (32,767 characters) are cut"), std::string::npos)
      << run.err;
  const std::string script = scratch.Write("read.py",
                                           "import sys, openpyxl\n"
                                           "book = openpyxl.load_workbook(sys.argv[1])\n"
                                           "cells = [c for s in book for r in s.iter_rows() for c in r]\n"
                                           "formulas = [c.coordinate for c in cells if c.data_type == 'f' or\n"
                                           "            (isinstance(c.value, str) and c.value[:1] in '=+-@\\t\\r'\n"
                                           "             and c.number_format != '@')]\n"
                                           "print(len(formulas), formulas[:5])\n");
  const std::string answer = scratch / "answer";
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + workbook + "' > '" + answer + "' 2>&1").c_str()), 0)
      << ReadBytes(answer);
  EXPECT_EQ(ReadBytes(answer), "0 []\n");
}

TEST(OutputInjection, JsonGivesTheNamesBackAndKeepsEachRecordOnItsLine) {
  ScratchFolder scratch;
  const std::string file = HostileNamesFile(scratch);
  struct Case {
    std::vector<std::string> words;
    bool lines;  // one record per line
  };
  const Case cases[] = {
      {{"json", "-q", file}, false},
      {{"json", "-q", "--findings", file}, false},
      {{"bom", "--format", "json", file}, false},
      {{"check", "-q", "--format", "json", file}, true},
      {{"where-used", "--format", "json", file, "p1.prt"}, false},
      {{"diff", "--format", "json", file, TORVEBOM_EXAMPLES "/bracket/bracket.xml"}, false},
  };
  const std::set<std::string> names = Names();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    Outcome run = Ebom(c.words);
    ASSERT_LE(run.code, 1) << run.err;
    EXPECT_EQ(run.out.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(run.out.find("\xE2\x80\xA9"), std::string::npos);
    EXPECT_EQ(run.out.find("\xC2\x85"), std::string::npos);
    std::vector<Json> documents;
    if (c.lines) {
      for (const std::string& line : Lines(run.out)) documents.push_back(Json::parse(line));
    } else {
      documents.push_back(Json::parse(run.out));
    }
    // Every hostile text found again among the strings, byte for byte.
    std::set<std::string> found;
    std::vector<const Json*> stack;
    for (const Json& document : documents) stack.push_back(&document);
    while (!stack.empty()) {
      const Json* value = stack.back();
      stack.pop_back();
      if (value->is_string()) {
        const std::string text = value->get<std::string>();
        // Short names may be part of a path; the megabyte one is compared whole.
        for (const std::string& name : names)
          if (text == name || (name.size() < 1000 && text.find(name) != std::string::npos)) found.insert(name);
      }
      if (value->is_structured())
        for (const Json& inner : *value) stack.push_back(&inner);
    }
    if (c.words[0] == "json" || c.words[0] == "bom") {
      EXPECT_EQ(found, names);
    }
    EXPECT_FALSE(found.empty());
  }
}

TEST(OutputInjection, ThePagesDataBlockIsEndedByNoName) {
  ScratchFolder scratch;
  const std::string file = HostileNamesFile(scratch);
  const std::string page = scratch / "page.html";
  Outcome run = Ebom({"html", "--keep-missing", file, "-o", page});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string html = ReadBytes(page);
  // The names reach the page only inside its data: none closes the block or opens a
  // comment or an element there.
  EXPECT_EQ(html.find("</script><script>alert(1)"), std::string::npos);
  EXPECT_EQ(html.find("<img src=x"), std::string::npos);
  EXPECT_EQ(html.find("<!-- x"), std::string::npos);
  EXPECT_EQ(html.find("\xE2\x80\xA8"), std::string::npos);
}

}  // namespace

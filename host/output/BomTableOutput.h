#pragma once
#include <ostream>
#include <string>

class TORVEBOMBomTable;

namespace ebomhost {

enum class TableFormat { kText, kCsv, kTsv, kJson, kXlsx };

// "text", "csv", "tsv", "json", "xlsx"; false, `format` untouched, for anything else.
bool ParseTableFormat(const std::string& text, TableFormat& format);

struct TableOutputSettings {
  TableFormat format = TableFormat::kText;
  bool excel = false;     // CSV/TSV: byte-order mark, ';', decimal comma
  bool bare = false;      // CSV/TSV: no metadata line before the header
  std::string file;       // the file (UTF-8 name) as given, for the metadata
};

// Writes a BOM table in the format asked for. Text: the metadata line, an aligned
// table (names indented by level in the indented view), the roll-ups and the
// unresolved instances. JSON: one object with "metadata", "columns", "rows" (arrays of
// typed cells), "rollUps" and "unresolved". CSV/TSV: the library's delimited writer;
// the roll-ups go to stderr. XLSX: the table on a first sheet with typed cells and
// guarded texts, the metadata, roll-ups and unresolved instances on a second.
// `out` is used by every format but XLSX, which writes `xlsxPath`.
void WriteTable(const TORVEBOMBomTable& table, const TableOutputSettings& settings, std::ostream& out,
                const std::string& xlsxPath);

}  // namespace ebomhost

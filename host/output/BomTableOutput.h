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
  bool comment = false;   // CSV/TSV: the metadata as a first '#' line, else on stderr
  bool quiet = false;     // CSV/TSV: no metadata on stderr
  std::string file;       // the file (UTF-8 name) as given, for the metadata
};

// Writes a BOM table in the format asked for. Text: the metadata line, an aligned
// table (names indented by level in the indented view), the roll-ups, the unresolved
// instances and the findings. JSON: one object with "metadata", "columns", "rows"
// (arrays of typed cells; a grouped cell whose instances differ is a list of
// {"value", "count"}), "rollUps", "unresolved" and "findings". CSV/TSV: the library's
// delimited writer, the header in row 1; the metadata (unless `comment` puts it in a
// first line), roll-ups and findings go to stderr. XLSX: the table on a first sheet
// with typed cells and guarded texts, the metadata, roll-ups, unresolved instances and
// findings on a second.
// `out` is used by every format but XLSX, which writes `xlsxPath`.
void WriteTable(const TORVEBOMBomTable& table, const TableOutputSettings& settings, std::ostream& out,
                const std::string& xlsxPath);

// One table over several files, each file's rows after the last with a first column
// "File": the header once (CSV/TSV), one JSON object with "files" and every row, or
// the text tables one after the other under a line naming their file. Each table may
// be freed after Add.
class MultiTableWriter {
 public:
  MultiTableWriter(const TableOutputSettings& settings, std::ostream& out) : m_settings(settings), m_out(out) {}
  void Add(const std::string& file, const TORVEBOMBomTable& table);
  void Finish();

 private:
  TableOutputSettings m_settings;
  std::ostream& m_out;
  int m_tables = 0;
  long long m_rows = 0;
  // JSON: the findings, roll-ups and file names so far, written after the rows.
  std::string m_tail;
  std::string m_rollUps;
  std::string m_files;
};

}  // namespace ebomhost

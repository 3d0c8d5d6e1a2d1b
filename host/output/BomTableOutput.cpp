/*
 * Writes a BOM table as aligned text, JSON, CSV or TSV, or hands it to the XLSX writer. WriteTable
 * serves one table and picks the form by settings.format; MultiTableWriter puts several tables
 * into one output, calling the same helpers with a file name and a flag for the first. In JSON the
 * rows go straight to the stream, while the roll-ups, findings and file names gather in members
 * until Finish. Delimited output keeps the stream for the table and sends the summary to the error
 * stream.
 */
#include "host/output/BomTableOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "bom/TORVEBOMBomDelimited.h"
#include "bom/TORVEBOMBomTable.h"
#include "host/output/BlockBuffer.h"
#include "host/output/BomJson.h"
#include "host/output/BomXlsxWriter.h"
#include "host/output/ErrorStream.h"
#include "host/output/SafeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {

// Limits the padding, not the cell: a longer cell is written whole and pushes the rest of its line
// to the right.
constexpr std::size_t kMaxWidth = 48;
constexpr std::size_t kMaxIndent = 32;

std::string MetadataLine(const TORVEBOMBomTable& table) {
  std::string line;
  for (const auto& [key, value] : table.GetMetadata()) line += (line.empty() ? "" : "; ") + key + " " + value;
  return line;
}

std::string RefLinkOf(const TORVEBOMBomTable& table, int occurrence) {
  const TORVEBOMBomWalk& walk = *table.GetWalk();
  const int node = walk.GetOccurrences()[static_cast<std::size_t>(occurrence)].node;
  return walk.GetTree().GetNode(node)->refLinkId.toUTF8();
}

// The roll-ups and the instances left out, as lines for a person.
std::vector<std::string> Summary(const TORVEBOMBomTable& table) {
  std::vector<std::string> lines;
  for (const TORVEBOMBomRollUp& rollUp : table.GetRollUps()) {
    lines.push_back("total " + rollUp.parameter + ": " + TORVEBOMBomValueText(TORVEBOMBomNumber(rollUp.total)));
    for (int o : rollUp.lacking) lines.push_back("  not counted, no value: " + table.GetPath(o));
    // notNumericText runs parallel to notNumeric: entry i is the text that belongs to occurrence
    // i.
    for (std::size_t i = 0; i < rollUp.notNumeric.size(); ++i)
      lines.push_back("  not counted, not a number: " + table.GetPath(rollUp.notNumeric[i]) + " (\"" +
                      rollUp.notNumericText[i] + "\")");
  }
  for (int o : table.GetUnresolved())
    lines.push_back("unresolved, listed apart: " + table.GetPath(o) + " (RefLink \"" + RefLinkOf(table, o) + "\")");
  // WriteDelimited knows these lines by the leading "finding " and drops them in quiet mode, so
  // the two must change together.
  for (const TORVEBOMBomFinding& finding : table.GetFindings())
    lines.push_back("finding " + finding.code + ": " + finding.message);
  return lines;
}

// UTF-8 characters from `from` on, for lining up columns; ASCII words are counted
// eight bytes at a time.
std::size_t Width(const std::string& text, std::size_t from = 0) {
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the two bytes C3 A9
  // count once. A character that lies across two eight-byte words is therefore still counted once.
  auto lead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
  std::size_t width = 0;
  std::size_t at = from;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    // memcpy reads the word without the text having to be aligned. If no byte has its high bit
    // set, the word is eight ASCII characters.
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & kHighs) == 0)
      width += 8;
    else
      width += static_cast<std::size_t>(std::count_if(text.data() + at, text.data() + at + 8, lead));
  }
  return width + static_cast<std::size_t>(std::count_if(text.data() + at, text.data() + text.size(), lead));
}

// Appends the cell as the terminal shows it (indented by level in the name column) and
// answers its width.
std::size_t AppendTextCell(std::string& out, const TORVEBOMBomTable& table, int row, int column, int nameColumn) {
  // out may already hold earlier cells of the line, so the check, the escaping and the width apply
  // from here on.
  const std::size_t start = out.size();
  // Indented by level up to kMaxIndent levels (the Level column tells deeper ones), so
  // that a deep tree's rows stay small.
  if (column == nameColumn) out.append(2 * std::min<std::size_t>(kMaxIndent, static_cast<std::size_t>(table.GetRowLevel(row))), ' ');
  table.AppendCellText(row, column, out);
  if (IsPrintableAscii(out, start)) return out.size() - start;
  // The width is taken after escaping, since that can change the length.
  EscapeTerminalTail(out, start);
  return Width(out, start);
}

// Works in two passes: the first renders cells to find the column widths, the second renders them
// again into lines. Both use AppendTextCell, so the widths take in indentation and escapes as
// written.
void WriteText(const TORVEBOMBomTable& table, std::ostream& out) {
  const int columns = table.GetColumnCount();
  // With several columns titled "Name" the last one is indented; with none, -1 matches no column.
  int nameColumn = -1;
  for (int c = 0; c < columns; ++c)
    if (table.GetColumn(c).title == "Name") nameColumn = c;
  std::vector<std::string> titles(static_cast<std::size_t>(columns));
  std::vector<std::size_t> widths(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    titles[static_cast<std::size_t>(c)] = TerminalText(table.GetColumn(c).title);
    widths[static_cast<std::size_t>(c)] = Width(titles[static_cast<std::size_t>(c)]);
  }
  // A column at the widest it may be needs none of its cells measured.
  if (table.GetRowCount() > 0)
    for (std::size_t& width : widths) width = std::min(kMaxWidth, width);
  // Columns whose cells follow the row's document are measured once per document.
  const std::size_t documents = static_cast<std::size_t>(table.GetWalk()->GetTree().GetDocumentCount()) + 1;
  // An inner list stays empty for a column that is measured row by row; the others get one slot
  // per document and slot 0 for rows without one.
  std::vector<std::vector<bool>> measured(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c)
    if (table.GetColumn(c).perDocument) measured[static_cast<std::size_t>(c)].assign(documents, false);
  std::string cell;
  for (int r = 0; r < table.GetRowCount(); ++r) {
    const std::size_t document = static_cast<std::size_t>(table.GetRowDocument(r) + 1);  // 0 for none
    for (int c = 0; c < columns; ++c) {
      std::size_t& width = widths[static_cast<std::size_t>(c)];
      // The column is at its limit, so rendering the cell could not change it.
      if (width >= kMaxWidth) continue;
      std::vector<bool>& seen = measured[static_cast<std::size_t>(c)];
      if (!seen.empty()) {
        if (seen[document]) continue;
        seen[document] = true;
      }
      cell.clear();
      width = std::min(kMaxWidth, std::max(width, AppendTextCell(cell, table, r, c, nameColumn)));
    }
  }
  // Lines gather in the block buffer.
  BlockBuffer buffer(out);
  std::string text = TerminalText(MetadataLine(table));
  text += '\n';
  buffer.Put(text);
  // cell appends column c to text and returns its width. In a column of 10, a cell of 7 is
  // followed by 3 + 2 = 5 spaces and a cell of 12 by the gap of 2 alone. The last column gets no
  // padding, and spaces left at the end by empty cells are cut.
  auto line = [&](auto cell) {
    text.clear();
    const std::size_t begin = 0;
    for (int c = 0; c < columns; ++c) {
      const std::size_t width = cell(c);
      if (c + 1 < columns) {
        const std::size_t column = widths[static_cast<std::size_t>(c)];
        text.append((column > width ? column - width : 0) + 2, ' ');  // the padding and the gap
      }
    }
    while (text.size() > begin && text.back() == ' ') text.pop_back();
    text += '\n';
    buffer.Put(text);
    buffer.Spill();
  };
  line([&](int c) {
    text += titles[static_cast<std::size_t>(c)];
    return Width(titles[static_cast<std::size_t>(c)]);
  });
  for (int r = 0; r < table.GetRowCount(); ++r) line([&](int c) { return AppendTextCell(text, table, r, c, nameColumn); });
  // The summary goes to out directly, so the buffered lines have to leave first or they would land
  // after it.
  buffer.Flush();
  for (const std::string& summary : Summary(table)) out << TerminalText(summary) << '\n';
}

// With `values`, each entry also gives the value the file gives there.
void WriteOccurrenceList(const TORVEBOMBomTable& table, const std::vector<int>& occurrences, std::ostream& out,
                         const std::vector<std::string>* values) {
  out << '[';
  for (std::size_t i = 0; i < occurrences.size(); ++i) {
    out << (i == 0 ? "" : ",") << "{\"path\":" << JsonString(table.GetPath(occurrences[i]));
    if (values != nullptr) out << ",\"value\":" << JsonString((*values)[i]);
    out << '}';
  }
  out << ']';
}

// Leaves the object open inside the "rows" array, which the caller fills and closes. A fileColumn
// adds a leading column to match the file cell of WriteJsonRows.
void WriteJsonMetadata(const TORVEBOMBomTable& table, std::ostream& out, const char* fileColumn) {
  out << "\"metadata\":{";
  const auto& metadata = table.GetMetadata();
  for (std::size_t i = 0; i < metadata.size(); ++i)
    out << (i == 0 ? "" : ",") << JsonString(metadata[i].first) << ':' << JsonString(metadata[i].second);
  out << "},\n\"columns\":[";
  if (fileColumn != nullptr) out << "{\"key\":\"file-name\",\"title\":" << JsonString(fileColumn) << "},";
  for (int c = 0; c < table.GetColumnCount(); ++c)
    out << (c == 0 ? "" : ",") << "{\"key\":" << JsonString(table.GetColumn(c).key)
        << ",\"title\":" << JsonString(table.GetColumn(c).title) << '}';
  out << "],\n\"rows\":[";
}

// The rows; `first` says whether a row was written before them, `file` a first cell.
void WriteJsonRows(const TORVEBOMBomTable& table, std::ostream& out, bool first, const std::string* file) {
  TORVEBOMBomValueCounts values;
  std::string text;
  for (int r = 0; r < table.GetRowCount(); ++r) {
    // The separator goes before a row, so a table without rows writes nothing and leaves no stray
    // comma.
    text = first && r == 0 ? "\n[" : ",\n[";
    if (file != nullptr) text += JsonString(*file) + ",";
    out << text;
    for (int c = 0; c < table.GetColumnCount(); ++c) {
      if (c > 0) out << ',';
      // On false the cell goes out as the plain value of GetCell; otherwise it becomes a list of
      // values with counts, such as [{"value":5,"count":2}].
      if (!table.GetCellValues(r, c, values)) {
        WriteJsonValue(out, table.GetCell(r, c));
        continue;
      }
      out << '[';
      for (std::size_t v = 0; v < values.size(); ++v) {
        out << (v == 0 ? "{\"value\":" : ",{\"value\":");
        WriteJsonValue(out, values[v].first);
        out << ",\"count\":" << values[v].second << '}';
      }
      out << ']';
    }
    out << ']';
  }
}

void WriteJsonFindings(const TORVEBOMBomTable& table, std::ostream& out, bool first, const std::string* file) {
  const auto& findings = table.GetFindings();
  for (std::size_t i = 0; i < findings.size(); ++i) {
    out << (first && i == 0 ? "\n{" : ",\n{");
    if (file != nullptr) out << "\"file\":" << JsonString(*file) << ',';
    out << "\"code\":" << JsonString(findings[i].code) << ",\"message\":" << JsonString(findings[i].message)
        << ",\"paths\":[";
    for (std::size_t o = 0; o < findings[i].occurrences.size(); ++o)
      out << (o == 0 ? "" : ",") << JsonString(table.GetPath(findings[i].occurrences[o]));
    out << "]}";
  }
}

void WriteJsonRollUps(const TORVEBOMBomTable& table, std::ostream& out, bool first, const std::string* file) {
  const auto& rollUps = table.GetRollUps();
  for (std::size_t i = 0; i < rollUps.size(); ++i) {
    out << (first && i == 0 ? "{" : ",{");
    if (file != nullptr) out << "\"file\":" << JsonString(*file) << ',';
    out << "\"parameter\":" << JsonString(rollUps[i].parameter) << ",\"total\":";
    WriteJsonValue(out, TORVEBOMBomNumber(rollUps[i].total));
    out << ",\"lacking\":";
    WriteOccurrenceList(table, rollUps[i].lacking, out, nullptr);
    out << ",\"notNumeric\":";
    WriteOccurrenceList(table, rollUps[i].notNumeric, out, &rollUps[i].notNumericText);
    out << '}';
  }
}

void WriteJson(const TORVEBOMBomTable& table, const TableOutputSettings& settings, std::ostream& out) {
  // The order of the pieces is fixed: WriteJsonMetadata opens "rows", and each literal after that
  // closes one part and opens the next.
  out << "{\"file\":" << JsonString(settings.file) << ',';
  WriteJsonMetadata(table, out, nullptr);
  WriteJsonRows(table, out, true, nullptr);
  out << "],\n\"rollUps\":[";
  WriteJsonRollUps(table, out, true, nullptr);
  out << "],\n\"unresolved\":";
  WriteOccurrenceList(table, table.GetUnresolved(), out, nullptr);
  out << ",\n\"findings\":[";
  WriteJsonFindings(table, out, true, nullptr);
  out << "]}\n";
}

void WriteDelimited(const TORVEBOMBomTable& table, const TableOutputSettings& settings, std::ostream& out,
                    const std::string& file, bool first) {
  TORVEBOMBomDelimitedFormat format;
  format.separator = settings.format == TableFormat::kTsv ? '\t' : ',';
  format.excel = settings.excel;
  // The metadata line and the header belong to the first table only, so that the tables of one
  // output read as a single list.
  format.metadataLine = settings.comment && first;
  format.header = first;
  format.file = file;
  // Metadata that has no comment line in the output goes to the error stream instead, unless
  // quiet.
  if (first && !settings.comment && !settings.quiet) ErrorStream::WriteLine("ebom: " + TerminalText(MetadataLine(table)));
  TORVEBOMBomDelimited::Write(table, format, out);
  // -q keeps the roll-ups and the instances listed apart, which are results, and
  // leaves out the findings, which are warnings.
  for (const std::string& line : Summary(table))
    if (!settings.quiet || line.rfind("finding ", 0) != 0)
      ErrorStream::WriteLine("ebom: " + TerminalText((file.empty() ? "" : file + ": ") + line));
}

}  // namespace

void WriteTable(const TORVEBOMBomTable& table, const TableOutputSettings& settings, std::ostream& out,
                const std::string& xlsxPath) {
  switch (settings.format) {
    case TableFormat::kText:
      WriteText(table, out);
      return;
    case TableFormat::kJson:
      WriteJson(table, settings, out);
      return;
    case TableFormat::kXlsx:
      // The workbook goes to xlsxPath; out is not used.
      WriteXlsx(table, MetadataLine(table), Summary(table), xlsxPath);
      return;
    case TableFormat::kCsv:
    case TableFormat::kTsv:
      WriteDelimited(table, settings, out, std::string(), true);
      return;
  }
}

void MultiTableWriter::Add(const std::string& file, const TORVEBOMBomTable& table) {
  const bool first = m_tables++ == 0;
  switch (m_settings.format) {
    case TableFormat::kCsv:
    case TableFormat::kTsv:
      WriteDelimited(table, m_settings, m_out, file, first);
      return;
    case TableFormat::kJson: {
      // The metadata and columns of the first table stand for the whole output.
      if (first) {
        m_out << "{";
        WriteJsonMetadata(table, m_out, "File");
      }
      // Goes by the rows written so far, not by the table's number: after an empty first table,
      // the next row must still come without a comma. Findings and roll-ups test their gathered
      // text for the same reason.
      WriteJsonRows(table, m_out, m_rows == 0, &file);
      m_rows += table.GetRowCount();
      // Gathered apart because the "rows" array is still open for the rows of later tables.
      std::ostringstream findings;
      WriteJsonFindings(table, findings, m_tail.empty(), &file);
      m_tail += findings.str();
      std::ostringstream rollUps;
      WriteJsonRollUps(table, rollUps, m_rollUps.empty(), &file);
      m_rollUps += rollUps.str();
      m_files += (first ? "" : ",") + JsonString(file);
      return;
    }
    default:
      m_out << TerminalText("file " + file) << '\n';
      WriteText(table, m_out);
      return;
  }
}

// Closes the "rows" array that the first Add opened, then writes what the tables gathered. Formats
// other than JSON need no ending.
void MultiTableWriter::Finish() {
  if (m_settings.format == TableFormat::kJson)
    m_out << "],\n\"files\":[" << m_files << "],\n\"rollUps\":[" << m_rollUps << "],\n\"findings\":[" << m_tail
          << "]}\n";
}

}  // namespace ebomhost

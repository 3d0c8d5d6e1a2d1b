/*
 * Turns a table into delimited text, guarding text cells against formulas and quoting fields that
 * need it. Field does this for single values such as titles, while the row loop of Write does the
 * same in place in a buffer. The two must follow the same rules, and the guard comes before the
 * quoting so that it ends up inside the quotes.
 */
#include "bom/TORVEBOMBomDelimited.h"

#include <algorithm>

#include "bom/TORVEBOMBomTable.h"

namespace {
std::string Quoted(const std::string& text, char separator) {
  // The separator in use is among the characters that force quotes, so a;b is quoted only in a
  // file split at ';'. A text a"b becomes "a""b".
  if (text.find_first_of(std::string("\"\r\n") + separator) == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// A spreadsheet that reads decimal commas splits its CSV at ';'.
char Separator(const TORVEBOMBomDelimitedFormat& format) {
  // Only the comma is replaced; a tab stays a tab with `excel` on.
  return format.excel && format.separator == ',' ? ';' : format.separator;
}
}  // namespace


bool TORVEBOMBomDelimited::NeedsFormulaGuard(const std::string& text) noexcept {
  if (text.empty()) return false;
  switch (text[0]) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

std::string TORVEBOMBomDelimited::GuardFormula(const std::string& text) {
  return NeedsFormulaGuard(text) ? "'" + text : text;
}


std::string TORVEBOMBomDelimited::Field(const TORVEBOMBomValue& value, const TORVEBOMBomDelimitedFormat& format) {
  const char separator = Separator(format);
  // Only texts are guarded: the number -5 stays -5, while the text -5 becomes '-5.
  if (std::holds_alternative<std::string>(value))
    return Quoted(GuardFormula(std::get<std::string>(value)), separator);
  return Quoted(TORVEBOMBomValueText(value, format.excel ? ',' : '.'), separator);
}

void TORVEBOMBomDelimited::Write(const TORVEBOMBomTable& table, const TORVEBOMBomDelimitedFormat& format,
                                 std::ostream& out) {
  const char separator = Separator(format);
  // The mark must be the first bytes of the output, so it is tied to the header, which is off when
  // a further file continues the same table.
  if (format.excel && format.header) out << "\xEF\xBB\xBF";
  if (format.metadataLine) {
    std::string line = "#";
    const char* between = " ";
    for (const auto& [key, value] : table.GetMetadata()) {
      line += between + key + " " + value;
      between = "; ";
    }
    // With ';' as separator, a line of two or more entries contains it and is quoted as one field.
    out << Field(line, format) << "\r\n";
  }
  const bool withFile = !format.file.empty();
  if (format.header) {
    if (withFile) out << "File" << separator;
    for (int c = 0; c < table.GetColumnCount(); ++c) {
      if (c > 0) out << separator;
      out << Field(table.GetColumn(c).title, format);
    }
    out << "\r\n";
  }
  // Built once with its separator, as it is the same on every row.
  const std::string fileCell = withFile ? Field(format.file, format) + separator : std::string();
  // Rows gather in one buffer that goes out in large blocks; each cell is made in
  // place at its end, guarded and quoted there only when it needs it.
  constexpr std::size_t kBlock = 1 << 16;
  auto special = [separator](char c) { return c == '"' || c == '\r' || c == '\n' || c == separator; };
  std::string text;
  text.reserve(kBlock + 4096);
  for (int r = 0; r < table.GetRowCount(); ++r) {
    text += fileCell;
    for (int c = 0; c < table.GetColumnCount(); ++c) {
      if (c > 0) text += separator;
      const std::size_t start = text.size();
      const bool isText = table.AppendCellText(r, c, text, format.excel ? ',' : '.');
      // The guard goes in before the check for quotes, as in Field; `start` still marks the
      // beginning of the cell.
      if (isText && start < text.size() && NeedsFormulaGuard(text.substr(start, 1))) text.insert(start, 1, '\'');
      if (std::any_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), special)) {
        const std::string cell = text.substr(start);
        text.resize(start);
        text += Quoted(cell, separator);
      }
    }
    text += "\r\n";
    // Tested after a whole row, so the buffer can pass 64 KiB by one row; the reserve leaves 4096
    // bytes for that.
    if (text.size() >= kBlock) {
      out << text;
      text.clear();
    }
  }
  // Writes the rows gathered since the last full block.
  out << text;
}

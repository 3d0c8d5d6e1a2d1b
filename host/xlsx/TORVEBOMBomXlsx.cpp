#include "host/xlsx/TORVEBOMBomXlsx.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "bom/TORVEBOMBomDelimited.h"
#include "bom/TORVEBOMBomTable.h"
#include "host/xlsx/TORVEBOMXlsxQuotePrefix.h"

namespace {

// A failure with the sentence the host shows; it never leaves this module.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The spreadsheet library prints its own "[ERROR] ..." lines on stderr. While a workbook
// is written they go into a pipe instead (a pipe, since a full disk is one reason to
// fail), and the reason they give is worded into the failure.
class LibraryMessages {
 public:
  LibraryMessages() {
    std::fflush(stderr);
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_saved = ::dup(STDERR_FILENO);
    if (m_saved < 0 || ::dup2(m_pipe[1], STDERR_FILENO) < 0) Restore();
  }
  ~LibraryMessages() { Restore(); }
  LibraryMessages(const LibraryMessages&) = delete;
  LibraryMessages& operator=(const LibraryMessages&) = delete;

  // The system's reason in what the library said ("System error = ..."), or "".
  std::string Reason() {
    Restore();
    const std::string marker = "System error = ";
    const std::size_t at = m_text.find(marker);
    if (at == std::string::npos) return std::string();
    const std::size_t end = m_text.find_first_of("\r\n", at);
    return m_text.substr(at + marker.size(), end == std::string::npos ? std::string::npos : end - at - marker.size());
  }

 private:
  void Restore() {
    if (m_saved >= 0) {
      std::fflush(stderr);
      ::dup2(m_saved, STDERR_FILENO);
      ::close(m_saved);
      m_saved = -1;
    }
    if (m_pipe[1] >= 0) ::close(m_pipe[1]);
    m_pipe[1] = -1;
    if (m_pipe[0] >= 0) {
      char chunk[4096];
      for (ssize_t got; (got = ::read(m_pipe[0], chunk, sizeof chunk)) > 0;)
        if (m_text.size() < 65536) m_text.append(chunk, static_cast<std::size_t>(got));
      ::close(m_pipe[0]);
      m_pipe[0] = -1;
    }
  }

  int m_pipe[2] = {-1, -1};
  int m_saved = -1;
  std::string m_text;
};

std::string Worded(lxw_error error, LibraryMessages& messages) {
  const std::string reason = messages.Reason();
  if (!reason.empty()) return reason;
  std::string text = lxw_strerror(error);
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

// Serves the early exits of Write: a throw closes the workbook here and drops the close result,
// since the first failure is the one reported.
struct WorkbookCloser {
  void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookCloser>;

// A sheet holds at most this many rows; the header takes one.
constexpr int kMaxRows = 1048576;

void Check(lxw_error error, const std::string& path) {
  if (error != LXW_NO_ERROR) throw Failure("cannot write " + path + ": " + lxw_strerror(error));
}

// A cell holds at most this many characters; a longer text is cut to that with an
// ellipsis, and the cells cut are counted for the one line that says so.
constexpr std::size_t kMaxCellCharacters = 32767;
std::size_t g_cutCells = 0;

std::string WithinCell(std::string text) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (++characters == kMaxCellCharacters) {
      ++g_cutCells;
      text.resize(at);
      return text + "\xE2\x80\xA6";
    }
  }
  return text;
}

// A literal "_xHHHH_" in a text would read back as the character it names: the format
// escapes its leading '_' as "_x005F_".
std::string EscapedText(const std::string& text) {
  if (text.find("_x") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_' &&
        std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 2, text.begin() + static_cast<std::ptrdiff_t>(i) + 6,
                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
      out += "_x005F";
    }
    out += text[i];
  }
  return out;
}

struct Formats {
  lxw_format* header = nullptr;
  lxw_format* text = nullptr;  // a text cell that a spreadsheet must never take for input to run
  lxw_format* total = nullptr;
  mutable bool guarded = false;  // some cell has the text format
};

// Texts are written as strings, never as formulas, with their value as it is; one
// that starts like a formula gets the text format so that a spreadsheet shows it as
// text when it is edited.
void WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const TORVEBOMBomValue& value,
               const std::string& path, const Formats& formats, lxw_format* format = nullptr) {
  switch (value.index()) {
    case 1:
      Check(worksheet_write_boolean(sheet, row, column, std::get<bool>(value), format), path);
      return;
    case 2:
      Check(worksheet_write_number(sheet, row, column, static_cast<double>(std::get<std::int64_t>(value)), format), path);
      return;
    case 3:
      Check(worksheet_write_number(sheet, row, column, std::get<double>(value), format), path);
      return;
    case 4: {
      const std::string& text = std::get<std::string>(value);
      lxw_format* chosen = format != nullptr ? format : TORVEBOMBomDelimited::NeedsFormulaGuard(text) ? formats.text : nullptr;
      if (chosen == formats.text) formats.guarded = true;
      Check(worksheet_write_string(sheet, row, column, WithinCell(EscapedText(text)).c_str(), chosen), path);
      return;
    }
    default:
      return;
  }
}

// Width in characters from the title and the first rows, within 8 ... 60.
std::vector<double> Widths(const TORVEBOMBomTable& table) {
  constexpr int kMeasured = 2000;
  std::vector<double> widths(static_cast<std::size_t>(table.GetColumnCount()), 8.0);
  std::string text;
  for (int c = 0; c < table.GetColumnCount(); ++c) {
    double& width = widths[static_cast<std::size_t>(c)];
    width = std::max(width, static_cast<double>(table.GetColumn(c).title.size()) + 2.0);
    for (int r = 0; r < table.GetRowCount() && r < kMeasured; ++r) {
      text.clear();
      table.AppendCellText(r, c, text);
      const std::size_t characters = static_cast<std::size_t>(
          std::count_if(text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
      width = std::max(width, static_cast<double>(characters) + 1.0 + (c == 0 ? 2.0 * table.GetRowLevel(r) : 0.0));
    }
    width = std::min(width, 60.0);
  }
  return widths;
}

int ColumnOf(const TORVEBOMBomTable& table, const char* key) {
  for (int c = 0; c < table.GetColumnCount(); ++c) {
    std::string lower = table.GetColumn(c).key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (lower == key) return c;
  }
  return -1;
}

// The note on a cell whose instances differ: each value with its count.
std::string ValuesNote(const TORVEBOMBomValueCounts& values) {
  std::string note;
  for (const auto& [value, count] : values) {
    const std::string text = value.index() == 0 ? std::string("(none)") : TORVEBOMBomValueText(value);
    note += (note.empty() ? "" : "\n") + EscapedText(text) + ": " + std::to_string(count);
  }
  return note;
}

void Write(const TORVEBOMBomTable& table, const std::string& metadata, const std::vector<std::string>& summary,
           const std::string& path) {
  if (table.GetRowCount() + 1 >= kMaxRows)
    throw Failure("cannot write " + path + ": " + std::to_string(table.GetRowCount()) +
                      " rows and a totals row do not fit on a spreadsheet (at most " + std::to_string(kMaxRows - 2) +
                      "); write CSV instead");
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows go to disk as they are written
  LibraryMessages messages;
  Workbook workbook(workbook_new_opt(path.c_str(), &options));
  if (workbook == nullptr) {
    const std::string reason = messages.Reason();
    throw Failure("cannot write " + path + (reason.empty() ? std::string() : ": " + reason));
  }
  lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), "BOM");
  lxw_worksheet* about = workbook_add_worksheet(workbook.get(), "About");
  if (sheet == nullptr || about == nullptr) throw Failure("cannot write " + path + ": out of memory");
  Formats formats;
  formats.header = workbook_add_format(workbook.get());
  formats.text = workbook_add_format(workbook.get());
  formats.total = workbook_add_format(workbook.get());
  if (formats.header == nullptr || formats.text == nullptr || formats.total == nullptr)
    throw Failure("cannot write " + path + ": out of memory");
  format_set_bold(formats.header);
  format_set_num_format_index(formats.text, 49);  // "@", text; marked quote-prefix after the close
  format_set_bold(formats.total);

  const int columns = table.GetColumnCount();
  const int rows = table.GetRowCount();
  const std::vector<double> widths = Widths(table);
  for (int c = 0; c < columns; ++c)
    Check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[static_cast<std::size_t>(c)], nullptr), path);
  worksheet_freeze_panes(sheet, 1, 0);
  if (columns > 0) Check(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(rows), static_cast<lxw_col_t>(columns - 1)), path);
  for (int c = 0; c < columns; ++c)
    WriteCell(sheet, 0, static_cast<lxw_col_t>(c), table.GetColumn(c).title, path, formats, formats.header);

  // Outline levels (at most 7) make the indented and multi-level views collapsible.
  const std::string view = metadata.substr(0, metadata.find(';'));
  const bool outlined = view == "view indented" || view == "view multi-level";
  TORVEBOMBomValueCounts values;
  for (int r = 0; r < rows; ++r) {
    const lxw_row_t row = static_cast<lxw_row_t>(r + 1);
    if (outlined) {
      lxw_row_col_options level{};
      level.level = static_cast<uint8_t>(std::min(7, std::max(0, table.GetRowLevel(r) - (view == "view indented" ? 0 : 1))));
      if (level.level > 0) Check(worksheet_set_row_opt(sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &level), path);
    }
    for (int c = 0; c < columns; ++c) {
      WriteCell(sheet, row, static_cast<lxw_col_t>(c), table.GetCell(r, c), path, formats);
      if (table.GetCellValues(r, c, values))
        Check(worksheet_write_comment(sheet, row, static_cast<lxw_col_t>(c), ValuesNote(values).c_str()), path);
    }
  }

  // The totals row: the roll-ups, and the pieces of a flat or single-level view when
  // every row counts in one unit of measure.
  const lxw_row_t totals = static_cast<lxw_row_t>(rows + 1);
  WriteCell(sheet, totals, 0, std::string("Total"), path, formats, formats.total);
  const int quantity = ColumnOf(table, "quantity");
  const int uom = ColumnOf(table, "uom") >= 0 ? ColumnOf(table, "uom") : ColumnOf(table, "unit");
  if (quantity > 0 && (view == "view flat" || view == "view single-level")) {
    bool oneUnit = true;
    std::string first;
    double sum = 0.0;
    for (int r = 0; r < rows; ++r) {
      const TORVEBOMBomValue cell = table.GetCell(r, quantity);
      sum += cell.index() == 2 ? static_cast<double>(std::get<std::int64_t>(cell)) : cell.index() == 3 ? std::get<double>(cell) : 0.0;
      if (uom < 0) continue;
      const std::string unit = TORVEBOMBomValueText(table.GetCell(r, uom));
      if (r == 0) first = unit;
      oneUnit = oneUnit && unit == first;
    }
    if (oneUnit) WriteCell(sheet, totals, static_cast<lxw_col_t>(quantity), TORVEBOMBomNumber(sum), path, formats, formats.total);
  }
  for (std::size_t s = 0; s < table.GetRollUps().size(); ++s) {
    const int column = ColumnOf(table, ("sum:" + table.GetRollUps()[s].parameter).c_str());
    if (column > 0)
      WriteCell(sheet, totals, static_cast<lxw_col_t>(column), TORVEBOMBomNumber(table.GetRollUps()[s].total), path, formats,
                formats.total);
  }

  // The About sheet: one line per rule and setting, then the summary lines.
  Check(worksheet_set_column(about, 0, 0, 24, nullptr), path);
  Check(worksheet_set_column(about, 1, 1, 80, nullptr), path);
  lxw_row_t line = 0;
  for (const auto& [key, value] : table.GetMetadata()) {
    WriteCell(about, line, 0, key, path, formats, formats.header);
    WriteCell(about, line, 1, value, path, formats);
    ++line;
  }
  for (std::size_t i = 0; i < summary.size() && line + 1 < kMaxRows; ++i, ++line)
    WriteCell(about, line, 0, summary[i], path, formats);
  lxw_error closed = workbook_close(workbook.release());
  if (closed != LXW_NO_ERROR) throw Failure("cannot write " + path + ": " + Worded(closed, messages));
  std::string error;
  if (formats.guarded && !TORVEBOMXlsxMarkQuotePrefix(path, error)) throw Failure(error);
}

}  // namespace

extern "C" int TORVEBOMBomWriteXlsx(const TORVEBOMBomTable* table, const char* metadata, const char* const* summary,
                                    std::size_t summaryCount, const char* path, char* error,
                                    std::size_t errorSize) noexcept {
  try {
    g_cutCells = 0;
    Write(*table, metadata, std::vector<std::string>(summary, summary + summaryCount), path);
    // On success `error` carries the one note, if any.
    if (g_cutCells > 0)
      std::snprintf(error, errorSize, "%zu cell(s) longer than a spreadsheet cell takes (32,767 characters) are cut, "
                    "marked \xE2\x80\xA6", g_cutCells);
    return 0;
  } catch (const std::exception& failure) {
    std::snprintf(error, errorSize, "%s", failure.what());
  } catch (...) {
    std::snprintf(error, errorSize, "cannot write %s", path);
  }
  return 1;
}

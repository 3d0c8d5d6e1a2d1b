/*
 * Turns a BOM table into a two-sheet workbook on disk through libxlsxwriter. The exported function
 * calls Write, which fills the sheets through WriteCell and then closes the workbook. Library
 * error codes become Failure exceptions on the way, and the exported function turns an exception
 * into a return code and a message. Rows must be written from the top down, because the workbook
 * is opened in constant memory mode.
 */
#include "host/xlsx/TORVEBOMBomXlsx.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "bom/TORVEBOMBomDelimited.h"
#include "bom/TORVEBOMBomTable.h"

namespace {

// A failure with the sentence the host shows; it never leaves this module.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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

// Texts are written as strings, never as formulas; the guard keeps a spreadsheet that
// re-reads the cell as typed input from running it.
void WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const TORVEBOMBomValue& value,
               const std::string& path) {
  // The case numbers are positions in the variant and must follow the order of its alternatives,
  // or std::get throws. A value without a case leaves its cell blank.
  switch (value.index()) {
    case 1:
      Check(worksheet_write_boolean(sheet, row, column, std::get<bool>(value), nullptr), path);
      return;
    case 2:
      // Spreadsheet numbers are doubles, so integers are exact up to 2^53 and may be rounded
      // beyond it.
      Check(worksheet_write_number(sheet, row, column, static_cast<double>(std::get<std::int64_t>(value)), nullptr), path);
      return;
    case 3:
      Check(worksheet_write_number(sheet, row, column, std::get<double>(value), nullptr), path);
      return;
    case 4: {
      const std::string text = TORVEBOMBomDelimited::GuardFormula(std::get<std::string>(value));
      Check(worksheet_write_string(sheet, row, column, text.c_str(), nullptr), path);
      return;
    }
    default:
      return;
  }
}

void Write(const TORVEBOMBomTable& table, const std::string& metadata, const std::vector<std::string>& summary,
           const std::string& path) {
  // With the header in row 0, 1048575 table rows fill the sheet exactly; 1048576 are refused
  // before a workbook is made.
  if (table.GetRowCount() >= kMaxRows)
    throw Failure("cannot write " + path + ": " + std::to_string(table.GetRowCount()) +
                      " rows do not fit on a spreadsheet (at most " + std::to_string(kMaxRows - 1) +
                      "); write CSV instead");
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows go to disk as they are written
  Workbook workbook(workbook_new_opt(path.c_str(), &options));
  if (workbook == nullptr) throw Failure("cannot write " + path);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), "BOM");
  lxw_worksheet* about = workbook_add_worksheet(workbook.get(), "About");
  if (sheet == nullptr || about == nullptr) throw Failure("cannot write " + path + ": out of memory");
  for (int c = 0; c < table.GetColumnCount(); ++c)
    WriteCell(sheet, 0, static_cast<lxw_col_t>(c), table.GetColumn(c).title, path);
  for (int r = 0; r < table.GetRowCount(); ++r)
    for (int c = 0; c < table.GetColumnCount(); ++c)
      WriteCell(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), table.GetCell(r, c), path);
  WriteCell(about, 0, 0, metadata, path);
  for (std::size_t i = 0; i < summary.size() && i + 1 < kMaxRows; ++i)
    WriteCell(about, static_cast<lxw_row_t>(i + 1), 0, summary[i], path);
  // The file is assembled during the close, so its result has to be checked. The pointer is
  // released first because the close also frees the workbook, and the deleter would otherwise
  // close it again.
  lxw_error closed = workbook_close(workbook.release());
  if (closed != LXW_NO_ERROR) throw Failure("cannot write " + path + ": " + lxw_strerror(closed));
}

}  // namespace

extern "C" int TORVEBOMBomWriteXlsx(const TORVEBOMBomTable* table, const char* metadata, const char* const* summary,
                                    std::size_t summaryCount, const char* path, char* error,
                                    std::size_t errorSize) noexcept {
  try {
    Write(*table, metadata, std::vector<std::string>(summary, summary + summaryCount), path);
    return 0;
  } catch (const std::exception& failure) {
    // The message is cut to fit and still terminated; with an errorSize of 0 nothing is written.
    std::snprintf(error, errorSize, "%s", failure.what());
  } catch (...) {
    std::snprintf(error, errorSize, "cannot write %s", path);
  }
  return 1;
}

#include "host/xlsx/TORVEBOMBomXlsx.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "bom/TORVEBOMBomDelimited.h"
#include "bom/TORVEBOMBomTable.h"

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
  switch (value.index()) {
    case 1:
      Check(worksheet_write_boolean(sheet, row, column, std::get<bool>(value), nullptr), path);
      return;
    case 2:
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
  if (table.GetRowCount() >= kMaxRows)
    throw Failure("cannot write " + path + ": " + std::to_string(table.GetRowCount()) +
                      " rows do not fit on a spreadsheet (at most " + std::to_string(kMaxRows - 1) +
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
  for (int c = 0; c < table.GetColumnCount(); ++c)
    WriteCell(sheet, 0, static_cast<lxw_col_t>(c), table.GetColumn(c).title, path);
  for (int r = 0; r < table.GetRowCount(); ++r)
    for (int c = 0; c < table.GetColumnCount(); ++c)
      WriteCell(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), table.GetCell(r, c), path);
  WriteCell(about, 0, 0, metadata, path);
  for (std::size_t i = 0; i < summary.size() && i + 1 < kMaxRows; ++i)
    WriteCell(about, static_cast<lxw_row_t>(i + 1), 0, summary[i], path);
  lxw_error closed = workbook_close(workbook.release());
  if (closed != LXW_NO_ERROR) throw Failure("cannot write " + path + ": " + Worded(closed, messages));
}

}  // namespace

extern "C" int TORVEBOMBomWriteXlsx(const TORVEBOMBomTable* table, const char* metadata, const char* const* summary,
                                    std::size_t summaryCount, const char* path, char* error,
                                    std::size_t errorSize) noexcept {
  try {
    Write(*table, metadata, std::vector<std::string>(summary, summary + summaryCount), path);
    return 0;
  } catch (const std::exception& failure) {
    std::snprintf(error, errorSize, "%s", failure.what());
  } catch (...) {
    std::snprintf(error, errorSize, "cannot write %s", path);
  }
  return 1;
}

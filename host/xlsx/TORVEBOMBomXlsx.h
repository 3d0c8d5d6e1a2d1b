#pragma once
#include <cstddef>

#include "bom/TORVEBOMBomExport.h"

class TORVEBOMBomTable;

// The XLSX writer of `ebom bom`, a module of its own that the host loads only when a
// workbook is asked for: the spreadsheet library and what it pulls in (about 2 MiB of
// resident pages at start) stay out of every other run.
//
// Writes the table as a workbook at `path`: sheet "BOM" with the header row and typed
// cells (numbers, booleans; texts guarded against formulas as in CSV), sheet "About"
// with the metadata line and the summary lines. Answers 0, or 1 with one sentence in
// `error` (cut to errorSize) when the workbook cannot be written. A text longer than a
// cell takes is cut with an ellipsis; then the answer is 0 and `error` holds the note
// that says so.
extern "C" TORVEBOMBOM_EXPORT int TORVEBOMBomWriteXlsx(const TORVEBOMBomTable* table, const char* metadata,
                                                       const char* const* summary, std::size_t summaryCount,
                                                       const char* path, char* error, std::size_t errorSize) noexcept;

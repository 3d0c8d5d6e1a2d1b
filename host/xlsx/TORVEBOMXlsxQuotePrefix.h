#pragma once
#include <string>

// Gives the cell formats of a written workbook that use the built-in text number format
// (numFmtId 49) the quote-prefix flag, which the spreadsheet library cannot set: a cell
// of such a format keeps its text as the value and a spreadsheet treats what is typed
// into it as text, never as a formula. The workbook at `path` is rewritten in place
// (every other part copied as it is compressed); false with one sentence in `error`.
bool TORVEBOMXlsxMarkQuotePrefix(const std::string& path, std::string& error);

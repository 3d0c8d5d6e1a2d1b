#pragma once
#include <ostream>
#include <string>

#include "bom/TORVEBOMBomExport.h"
#include "bom/TORVEBOMBomValue.h"

class TORVEBOMBomTable;

// How a table is written as delimited text. CSV follows RFC 4180: CRLF line ends, a
// field holding the separator, a quote or a line break is quoted, quotes doubled.
// TSV uses the same quoting with a tab. `excel` adds a spreadsheet's habits: a UTF-8
// byte-order mark, ';' in place of ',' between fields and a decimal comma in real
// numbers.
struct TORVEBOMBomDelimitedFormat {
  char separator = ',';
  bool excel = false;
  // A first line "# view flat; unit MILLIMETER; suppressed left out; ..." that states
  // the view and its inclusion rules (a reader must then skip one line or take '#' as
  // a comment); off, the header is row 1 as importers expect.
  bool metadataLine = false;
  // The header row of column titles (off for the second and later file of one table).
  bool header = true;
  // Not empty: a first column "File" holding this text on every row.
  std::string file;
};

// The delimited-text writer every front end shares, with the guard against formula
// injection: a text cell beginning with '=', '+', '-', '@', a tab or a carriage
// return gets a leading "'" so that a spreadsheet shows it instead of running it.
// Number and yes/no cells are written as they are.
class TORVEBOMBOM_EXPORT TORVEBOMBomDelimited {
 public:
  static bool NeedsFormulaGuard(const std::string& text) noexcept;
  // The text with the guard applied when it needs it.
  static std::string GuardFormula(const std::string& text);
  // One field, guarded and quoted as the format wants.
  static std::string Field(const TORVEBOMBomValue& value, const TORVEBOMBomDelimitedFormat& format);
  // The metadata line (when asked for), the header row of column titles and every row.
  static void Write(const TORVEBOMBomTable& table, const TORVEBOMBomDelimitedFormat& format, std::ostream& out);
};

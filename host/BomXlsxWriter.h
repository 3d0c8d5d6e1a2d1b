#pragma once
#include <string>
#include <vector>

class TORVEBOMBomTable;

namespace ebomhost {

// Writes the table as an XLSX workbook at `path`: sheet "BOM" with the header row and
// typed cells (numbers, booleans; texts guarded against formulas as in CSV), sheet
// "About" with the metadata line and the summary lines. Throws HostFailure when the
// workbook cannot be written.
void WriteXlsx(const TORVEBOMBomTable& table, const std::string& metadata, const std::vector<std::string>& summary,
               const std::string& path);

}  // namespace ebomhost

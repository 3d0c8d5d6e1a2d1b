#pragma once
#include <string>
#include <vector>

class TORVEBOMBomTable;

namespace ebomhost {

// Writes the table as an XLSX workbook at `path` through the XLSX module
// (host/xlsx/TORVEBOMBomXlsx.h), loaded for this call. Throws HostFailure when the
// module cannot be loaded or the workbook cannot be written.
void WriteXlsx(const TORVEBOMBomTable& table, const std::string& metadata, const std::vector<std::string>& summary,
               const std::string& path);

}  // namespace ebomhost

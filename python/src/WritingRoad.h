#pragma once
#include <string>

#include "AssemblyData.h"

namespace torvebompy {

// Writes the tree as an E-BOM file through a writing document, the "Assembly" export
// plug-in and DoSave. The file is written under a hidden name in the output's folder
// and renamed over `path` only when every step succeeded, so a failed write leaves no
// file that looks complete and keeps what was there. Throws TORVEBOMRoadError.
void WriteAssembly(const AssemblyData& data, const std::string& path);

}  // namespace torvebompy

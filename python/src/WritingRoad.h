#pragma once
#include <string>
#include <vector>

#include "AssemblyData.h"

namespace torvebompy {

// Writes the tree as an E-BOM file through a writing document, the "Assembly" export
// plug-in and DoSave. The file is written under a hidden name in the output's folder
// and renamed over `path` only when every step succeeded, so a failed write leaves no
// file that looks complete and keeps what was there. A name ending in .gltf or .glb
// is written as a glTF scene through the writer `ebom convert` uses. Answers what the
// output leaves out, one sentence each, for the caller to warn about. Throws TORVEBOMRoadError.
std::vector<std::string> WriteAssembly(const AssemblyData& data, const std::string& path);

}  // namespace torvebompy

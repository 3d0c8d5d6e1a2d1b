#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/base/TORVUnitValue.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace torvebompy {

// What one Python Assembly holds: the neutral tree and how it was made. Every Node,
// Document and Reference view shares it, so it lives as long as any view does.
struct AssemblyData {
  TORVEBOMAssemblyTree tree;
  // The file it was read from; empty for a structure built in Python.
  std::string path;
  // The same made absolute when it was read, for reopening in another process.
  std::string absolutePath;
  bool keepMissing = true;
  // What the reading said it dropped (empty when nothing): shown once on sys.stderr.
  std::string droppedLine;
  // The unit the caller asked for; empty: the file's own.
  std::string unitAsked;
  // The unit named in the file (none for a built structure).
  TORVUnit fileUnit = TORV_UNIT_NONE;
  // The library's messages while the file was read, "kind: text" each.
  std::vector<std::string> messages;
  // Writes under way on other threads (changed with the interpreter lock held): the
  // tree must not change meanwhile.
  int writing = 0;
};

using AssemblyRef = std::shared_ptr<AssemblyData>;

}  // namespace torvebompy

#pragma once
#include <string>

#include "check/TORVEBOMCheckExport.h"

// Error: the structure a reader gets is not the one the file describes (something is
// dropped or left unbound). Warning: it is, but a reviewer should look. Info: worth
// knowing, often intended.
enum class TORVEBOMSeverity { Error, Warning, Info };

// "error", "warning" or "info".
TORVEBOMCHECK_EXPORT const char* TORVEBOMSeverityName(TORVEBOMSeverity severity) noexcept;

// One finding of the checks. Texts are UTF-8.
struct TORVEBOMFinding {
  // A code of TORVEBOMFindingCodes(), e.g. "L102"; stable across releases.
  std::string code;
  TORVEBOMSeverity severity = TORVEBOMSeverity::Error;
  // The instance's path (names from the root joined by '/', as the tree's GetPath
  // gives it); empty for a finding about a document, a reference or the file.
  std::string path;
  // The name of the document the finding is about or links to; empty for none.
  std::string document;
  // One sentence without the path, the code or a final full stop.
  std::string text;
  // Indexes into the checked tree, -1 for none.
  int node = -1;
  int documentIndex = -1;
  int referenceIndex = -1;
};

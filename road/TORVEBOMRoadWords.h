#pragma once
#include <string>

#include "road/TORVEBOMRoadExport.h"

// The library's and the XML parser's messages in a user's words, shared by every front
// end.
class TORVEBOMROAD_EXPORT TORVEBOMRoadWords {
 public:
  TORVEBOMRoadWords() = delete;

  // The SAX handler's warning for an external entity, which the reading never loads:
  // `external entity "secret.txt" not read (line 14, column 5)`; any other text as it is.
  static std::string ExternalEntityWords(const std::string& warning);

  // Whether the parser's reason for stopping is its limit on entity expansion.
  static bool IsEntityExpansionLimit(const std::string& reason);
  // "refused: entity expansion beyond the safe limit (line L, column C)".
  static std::string EntityExpansionRefused(int line, int column);

  // For a file without an E-BOM element whose first element is a prefixed E-BOM (as a
  // namespace-aware writer leaves it): "the E-BOM element is in a namespace (ns0); E-BOM
  // files use none". Empty otherwise. Reads the file's first 64 KiB.
  static std::string NamespacedRootWords(const std::string& path);
};

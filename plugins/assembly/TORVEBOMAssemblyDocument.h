#pragma once
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"
#include "plugins/assembly/TORVEBOMAssemblyPropertySets.h"

// Root: the document of the root assembly; Reference: a document issued from another
// file; Definition: every other part or sub-assembly document.
enum class TORVEBOMDocumentRole { Root, Reference, Definition };

// "root", "reference" or "definition": the role as the host's JSON and the tree
// comparison name it.
inline const char* TORVEBOMDocumentRoleName(TORVEBOMDocumentRole role) {
  switch (role) {
    case TORVEBOMDocumentRole::Root:
      return "root";
    case TORVEBOMDocumentRole::Reference:
      return "reference";
    case TORVEBOMDocumentRole::Definition:
      break;
  }
  return "definition";
}

// One part or assembly document as the tree keeps it; it owns its property sets.
struct TORVEBOMAssemblyDocument : TORVMemoryManaged {
  TORVString name;
  TORVString type;
  TORVString filePath;
  TORVString identifier;
  TORVString sourceUuid;
  bool missing = false;
  TORVEBOMDocumentRole role = TORVEBOMDocumentRole::Definition;
  TORVEBOMAssemblyPropertySets propertySets;
};

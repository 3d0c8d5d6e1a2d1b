#pragma once
#include <string>

class TORVEBOMAssemblyTree;
class TORVEBOMAssemblyPropertySets;
struct TORVEBOMAssemblyDocument;
struct TORVEBOMAssemblyReference;

// The `extras` objects of the glTF scene: what glTF has no place for, as JSON that
// viewers hand to scripts (three.js userData, Blender custom properties). Texts go
// through TORVEBOMGltfJson; `replaced` counts unpaired surrogates made U+FFFD.
class TORVEBOMGltfExtras {
 public:
  // {"name", "identifier", then what the instance has of PID, PName, GUID, missing
  // component (why), configuration, RefLink,
  // layer, colour, no placement, hidden, suppressed, document (name, index, file) and
  // property sets}.
  static void AppendNode(std::string& out, const TORVEBOMAssemblyTree& tree, int node, long& replaced);
  // One document with its property sets, for the scene's list of documents.
  static void AppendDocument(std::string& out, const TORVEBOMAssemblyDocument& document, int index, long& replaced);
  // One reference with its shape representations, for the scene's list of references.
  static void AppendReference(std::string& out, const TORVEBOMAssemblyReference& reference, long& replaced);
  // "propertySets" and "bimPropertySets" members (each only when not empty), every
  // value typed as its code says where the text allows: integer and real as numbers,
  // yes/no as true or false, the rest (and what does not parse) as text.
  static void AppendPropertySets(std::string& out, const TORVEBOMAssemblyPropertySets& sets, long& replaced);
};

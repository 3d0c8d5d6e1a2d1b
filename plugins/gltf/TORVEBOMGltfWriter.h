#pragma once
#include <string>
#include <vector>

#include "plugins/gltf/TORVEBOMGltfExport.h"
#include "plugins/gltf/TORVEBOMStlReader.h"

class TORVEBOMAssemblyTree;

enum class TORVEBOMGltfFormat { kGltf, kGlb };
// The up axis of the tree: with Z a root node turns the scene to glTF's Y up.
enum class TORVEBOMGltfUp { kZ, kY };

struct TORVEBOMGltfSettings {
  TORVEBOMGltfFormat format = TORVEBOMGltfFormat::kGlb;
  TORVEBOMGltfUp up = TORVEBOMGltfUp::kZ;
  // Suppressed instances (and what is below them) are left out unless kept.
  bool keepSuppressed = false;
  // From this depth on (the root is at 0) every instance below is written as a direct
  // child of its ancestor at that depth, with its placement relative to it, so that
  // readers that recurse open deep chains. -1 writes the structure as it is.
  int flattenBelow = -1;
  // A relative document file is looked for in this folder (UTF-8); empty: the
  // current folder.
  std::string geometryFolder;
  // Whether STL document files are read at all.
  bool readGeometry = true;
  TORVEBOMGeometryLimits geometryLimits;
  // The output as messages name it (a temporary file is often written in its place);
  // empty: the path written.
  std::string outputName;
};

struct TORVEBOMGltfReport {
  bool written = false;
  // One sentence when nothing was written.
  std::string error;
  int nodes = 0;             // glTF nodes written, the Z-up root included
  int suppressedLeftOut = 0; // instances left out, those below suppressed ones included
  // Instances without a placement (no Position), written at their parent's origin
  // with "placement": "none" in their extras.
  int unplacedInstances = 0;
  int meshes = 0;
  // Documents placed by written instances whose file gave no geometry.
  int documentsWithoutGeometry = 0;
  // One line per geometry file that could not be read: "FILE: reason" (UTF-8, as the
  // file names it).
  std::vector<std::string> geometryProblems;
  // Unpaired surrogates in the tree's texts, written as U+FFFD.
  long replacedTexts = 0;
};

// Writes an assembly tree as a glTF 2.0 scene: a node per instance with its name and
// placement (in metres), what glTF has no place for in `extras`, hidden instances
// through KHR_node_visibility, and one mesh per document whose file is STL, shared by
// its instances. The output is written in one pass in bounded memory besides two
// numbers per instance; a GLB gets its lengths patched at the end, so `path` must be
// a regular file. Placements glTF cannot hold (sheared, collapsed, not finite) make
// it refuse before anything is written. Never throws.
class TORVEBOMGLTF_EXPORT TORVEBOMGltfWriter {
 public:
  // .glb or .gltf at the end of `path`, in any letter case; false for neither.
  static bool FormatFromName(const std::string& path, TORVEBOMGltfFormat& format);
  static TORVEBOMGltfReport Write(const TORVEBOMAssemblyTree& tree, const std::string& path,
                                  const TORVEBOMGltfSettings& settings);
};

// The STL and glTF part readers on arbitrary bytes, and the glTF writer placing them
// as a part's geometry (named .stl or .glb by turns): a bad file ends in one sentence
// and the scene is still written, whole.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/gltf/TORVEBOMGltfPartReader.h"
#include "plugins/gltf/TORVEBOMGltfWriter.h"
#include "plugins/gltf/TORVEBOMStlReader.h"

// Each input is tried twice: directly through one of the two readers, then by path through the
// writer, on a root with one child part. What the direct read ends with is the yardstick for the
// writer's report, so both passes need the same file and the same limits.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietMessages::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const std::string stlPart = fuzzsupport::ScratchFile("part.stl");
  static const std::string gltfPart = fuzzsupport::ScratchFile("part.glb");
  static const std::string scene = fuzzsupport::ScratchFile("scene.glb");
  // The parity of the length picks the format, which leaves every byte to the file: 3 bytes go to
  // part.glb, 4 or none to part.stl.
  const bool asGltf = size % 2 == 1;
  const std::string& stl = asGltf ? gltfPart : stlPart;
  fuzzsupport::WriteBytes(stl, bytes, size);
  const std::string input(reinterpret_cast<const char*>(bytes), size);

  TORVEBOMGeometryLimits limits;
  limits.maxTriangles = 10000;
  std::FILE* file = std::fopen(stl.c_str(), "rb");
  if (file == nullptr) return 0;
  TORVEBOMStlReader stlReader(file, size, limits);
  // Both readers share one file position, so only the one picked below may be advanced.
  TORVEBOMGltfPartReader gltfReader(file, size, ".", limits);
  TORVEBOMTriangleSource& reader = asGltf ? static_cast<TORVEBOMTriangleSource&>(gltfReader) : stlReader;
  std::array<float, 9> v;
  std::uint32_t count = 0;
  while (reader.Next(v)) ++count;
  std::fclose(file);
  if (count != reader.GetTriangleCount()) fuzzsupport::Finding("triangle count differs from triangles read", input);

  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyDocument part;
  part.name = TORVString(u"Part");
  part.filePath = TORVString(stl.data(), stl.size(), "UTF-8");
  TORVEBOMAssemblyNode root;
  root.name = TORVString(u"Top");
  tree.AddNode(TORVEBOMAssemblyTree::kNone, root);
  TORVEBOMAssemblyNode child;
  child.name = TORVString(u"Part.1");
  child.document = tree.AddDocument(part);
  tree.AddNode(0, child);
  TORVEBOMGltfSettings settings;
  // With a different triangle limit the two passes could judge the same file differently, and the
  // last check would report a false disagreement.
  settings.geometryLimits = limits;
  const TORVEBOMGltfReport report = TORVEBOMGltfWriter::Write(tree, scene, settings);
  if (!report.written) fuzzsupport::Finding("the scene was not written: " + report.error, input);
  // Only the child refers to a document, so the sum must be 1 + 0 or 0 + 1.
  if (report.meshes + report.documentsWithoutGeometry != 1)
    fuzzsupport::Finding("the part neither got a mesh nor was counted without geometry", input);
  if ((report.meshes == 1) != reader.GetError().empty())
    fuzzsupport::Finding("the writer and the reader disagree on the file", input);
  return 0;
}

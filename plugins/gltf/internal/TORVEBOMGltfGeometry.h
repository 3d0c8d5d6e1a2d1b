#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/gltf/TORVEBOMGltfWriter.h"

class TORVEBOMGltfSink;

// One mesh of the scene: the triangles of one document's STL or glTF file, with the bounds
// that glTF asks of its positions, laid out in the buffer as position and normal per
// vertex.
struct TORVEBOMGltfMesh {
  int document = -1;
  std::string file;
  std::uint32_t triangles = 0;
  // Metres per unit of the file's vertices.
  double metres = 0.001;
  std::array<float, 3> min{};
  std::array<float, 3> max{};
  std::uint64_t byteOffset = 0;
  std::uint64_t ByteLength() const { return std::uint64_t{triangles} * 3 * 24; }
};

// The geometry of the documents a scene places: each STL or glTF part file read once to count and
// bound it (Scan), then once more to copy its vertices into the output (Emit), so
// nothing of it is held in memory.
class TORVEBOMGltfGeometry {
 public:
  TORVEBOMGltfGeometry(const TORVEBOMGltfSettings& settings, double metresPerUnit)
      : m_settings(settings), m_metres(metresPerUnit) {}

  // `used[d]` says whether document d is placed; adds the problems and the count of
  // documents without geometry to the report.
  void Scan(const TORVEBOMAssemblyTree& tree, const std::vector<bool>& used, TORVEBOMGltfReport& report);
  // The mesh of a document, -1 for none.
  int MeshOf(int document) const;
  const std::vector<TORVEBOMGltfMesh>& Meshes() const { return m_meshes; }
  std::uint64_t BufferBytes() const { return m_bytes; }
  // Appends every mesh's vertices to the sink, raw or as base64. False (with a
  // sentence) when a file no longer gives what Scan found.
  bool Emit(TORVEBOMGltfSink& sink, bool base64, std::string& error) const;

 private:
  std::string PathOf(const std::string& file) const;

  const TORVEBOMGltfSettings& m_settings;
  double m_metres;
  std::vector<int> m_meshOfDocument;
  std::vector<TORVEBOMGltfMesh> m_meshes;
  std::uint64_t m_bytes = 0;
};

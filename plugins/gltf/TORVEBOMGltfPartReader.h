#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "plugins/gltf/TORVEBOMStlReader.h"
#include "plugins/gltf/TORVEBOMTriangleSource.h"

// Reads the triangles of a glTF 2.0 part file (.gltf or .glb): every triangle
// primitive of the meshes that its default scene places, with the part's node
// placements applied, in the part's own unit (metres). Buffers come from the GLB's
// binary chunk, from data: URIs or from a file beside the part named without a folder;
// any other buffer, a sparse or non-float position, a primitive that is not
// triangles, an index or range outside its buffer, a node hierarchy that is no tree or
// JSON nested deeper than 64 levels is a fault. Holds the part's JSON and buffers,
// bounded by the limits, while it reads. Borrows the stream, which must be at its start.
class TORVEBOMGLTF_EXPORT TORVEBOMGltfPartReader : public TORVEBOMTriangleSource {
 public:
  // `folder` is where a buffer file beside the part is looked for (UTF-8).
  TORVEBOMGltfPartReader(std::FILE* file, std::uint64_t size, const std::string& folder,
                         const TORVEBOMGeometryLimits& limits = {});
  ~TORVEBOMGltfPartReader() override;

  bool Next(std::array<float, 9>& vertices) override;
  const std::string& GetError() const override;
  std::uint32_t GetTriangleCount() const override;

 private:
  struct Parts;
  std::unique_ptr<Parts> m;
};

#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "plugins/gltf/TORVEBOMGltfExport.h"

// The triangles of one part file, one at a time, whatever its format: how the glTF
// writer reads the geometry it places.
class TORVEBOMGLTF_EXPORT TORVEBOMTriangleSource {
 public:
  virtual ~TORVEBOMTriangleSource() = default;
  // The next triangle's three vertices (x, y, z each); false at the end or on a fault.
  virtual bool Next(std::array<float, 9>& vertices) = 0;
  // Empty unless a fault ended the reading: one sentence.
  virtual const std::string& GetError() const = 0;
  virtual std::uint32_t GetTriangleCount() const = 0;
};

#include "plugins/gltf/internal/TORVEBOMGltfMeshTable.h"

#include <cmath>

#include "plugins/assembly/TORVEBOMAssemblyNode.h"

namespace {
// The file's colours are sRGB; glTF's base colour factor is linear.
double Linear(double srgb) {
  const double c = std::fmin(1.0, std::fmax(0.0, std::isfinite(srgb) ? srgb : 0.0));
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

int TORVEBOMGltfMeshTable::MeshFor(int geometry, const TORVEBOMAssemblyNode& values) {
  int material = -1;
  if (values.hasColor) {
    const auto found = m_materialOf.find(values.rgba);
    if (found != m_materialOf.end()) {
      material = found->second;
    } else {
      material = static_cast<int>(m_materials.size());
      // The fourth value is 1 - transparency/255, and 0 when the colour came without
      // a transparency: opaque then.
      const double alpha = values.rgba[3] > 0.0 && std::isfinite(values.rgba[3]) ? std::fmin(1.0, values.rgba[3]) : 1.0;
      m_materials.push_back({Linear(values.rgba[0]), Linear(values.rgba[1]), Linear(values.rgba[2]), alpha});
      m_colours.push_back(values.rgba);
      m_materialOf.emplace(values.rgba, material);
    }
  }
  const auto key = std::make_pair(geometry, material);
  const auto found = m_meshOf.find(key);
  if (found != m_meshOf.end()) return found->second;
  const int mesh = static_cast<int>(m_meshes.size());
  m_meshes.push_back({geometry, material});
  m_meshOf.emplace(key, mesh);
  return mesh;
}

#pragma once
#include <array>
#include <map>
#include <utility>
#include <vector>

struct TORVEBOMAssemblyNode;

// The scene's meshes as instances use them: a document's geometry without a material,
// or with the material of an instance's colour, each pair once, so instances share a
// mesh and every mesh of a document shares its geometry's accessors; and the
// materials, one per distinct colour. Filled while the nodes are written.
class TORVEBOMGltfMeshTable {
 public:
  struct Mesh {
    int geometry;
    int material;  // -1 for none
  };

  // The mesh of geometry `geometry` in the instance's colour, found or added.
  int MeshFor(int geometry, const TORVEBOMAssemblyNode& values);
  const std::vector<Mesh>& Meshes() const { return m_meshes; }
  // Base colour factors: linear red, green, blue and alpha.
  const std::vector<std::array<double, 4>>& Materials() const { return m_materials; }
  // The colour as the file gave it, for the material's name.
  const std::vector<std::array<double, 4>>& Colours() const { return m_colours; }

 private:
  std::map<std::pair<int, int>, int> m_meshOf;
  std::map<std::array<double, 4>, int> m_materialOf;
  std::vector<Mesh> m_meshes;
  std::vector<std::array<double, 4>> m_materials;
  std::vector<std::array<double, 4>> m_colours;
};

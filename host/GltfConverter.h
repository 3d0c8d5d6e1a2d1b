#pragma once
#include <string>

#include "host/HostOptions.h"

namespace ebomhost {

// `ebom convert IN OUT.gltf|OUT.glb`: the reading road, then the glTF writer into a
// temporary file renamed over OUT only when the scene is complete. What the scene
// leaves out or could not read is said once on stderr. Throws HostFailure.
class GltfConverter {
 public:
  // Whether OUT is to be a glTF scene: --to gltf or glb, or else OUT's name.
  static bool Writes(const std::string& output, const HostOptions& options);
  static void Convert(const std::string& input, const std::string& output, const HostOptions& options);
};

}  // namespace ebomhost

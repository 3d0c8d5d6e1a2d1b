#pragma once
#include <string>

class TORVEBOMAssemblyTree;

namespace ebomhost {

// The documents' relative FilePaths of a file that is written somewhere else: each is
// resolved as the link pass resolves it (against the folder of the file it was read
// from) and written relative to the new file's folder, so that its components still
// resolve. Absolute and empty paths stay as they are.
class PathRebase {
 public:
  PathRebase() = delete;
  // `path` of a file read from `from`, for a file written to `to`. False (and `rebased`
  // untouched) when it cannot be expressed relative to `to`: a path with a backslash,
  // a drive letter or a NUL, whose meaning differs between systems.
  static bool Rebase(const std::string& path, const std::string& from, const std::string& to, std::string& rebased);
  // Rebases every document of `tree`; with `warn`, says on stderr which path cannot be.
  static void RebaseTree(TORVEBOMAssemblyTree& tree, const std::string& from, const std::string& to, bool warn);
  // The folder of `file`, made absolute with its links resolved.
  static std::string FolderOf(const std::string& file);
};

}  // namespace ebomhost

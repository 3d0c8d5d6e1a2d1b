#pragma once
#include <string>

class TORVEBOMAssemblyTree;

namespace ebomhost {

// The documents' relative FilePaths of a file that is written somewhere else: each is
// resolved as the link pass resolves it (against the folder of the file it was read
// from) and written relative to the new file's folder, so that its components still
// resolve. Absolute and empty paths stay as they are. An object resolves the two
// folders once, for all the paths of a run.
class PathRebase {
 public:
  // For the paths of a file read from `from`, written to `to`.
  PathRebase(const std::string& from, const std::string& to);
  // False (and `rebased` untouched) when `path` cannot be expressed relative to `to`: a
  // path with a backslash, a drive letter or a NUL, whose meaning differs between systems.
  bool Rebase(const std::string& path, std::string& rebased) const;
  // The same for one path.
  static bool Rebase(const std::string& path, const std::string& from, const std::string& to, std::string& rebased) {
    return PathRebase(from, to).Rebase(path, rebased);
  }
  // Rebases every document of `tree`; with `warn`, says on stderr which path cannot be.
  static void RebaseTree(TORVEBOMAssemblyTree& tree, const std::string& from, const std::string& to, bool warn);
  // The folder of `file`, made absolute with its links resolved.
  static std::string FolderOf(const std::string& file);

 private:
  std::string m_fromFolder;
  std::string m_toFolder;
};

}  // namespace ebomhost

/*
 * Rewrites relative document paths for a file that moves to another folder. The constructor
 * resolves the old and the new folder once, Rebase joins a path to the first and expresses the
 * result relative to the second, and RebaseTree applies that to a tree's documents. Apart from
 * resolving the two folders, the work is on path text alone, so a component need not exist.
 */
#include "host/PathRebase.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "host/output/ErrorStream.h"
#include "host/output/TreeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {
namespace fs = std::filesystem;

// Refuses "C:parts/a.xml" for the letter and colon in front; "1:a" passes, as a digit is no drive
// letter.
bool Portable(const std::string& path) {
  if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  return !(path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])));
}
}  // namespace

std::string PathRebase::FolderOf(const std::string& file) {
  std::error_code ignored;
  fs::path folder = fs::path(file).parent_path();
  // A bare file name has no parent path, so it stands for the working directory.
  if (folder.empty()) folder = ".";
  // The weak form accepts a folder that does not exist yet. On an error it returns an empty path,
  // and the plain absolute folder is used instead.
  fs::path resolved = fs::weakly_canonical(fs::absolute(folder, ignored), ignored);
  return (resolved.empty() ? fs::absolute(folder, ignored) : resolved).lexically_normal().string();
}

PathRebase::PathRebase(const std::string& from, const std::string& to)
    : m_fromFolder(FolderOf(from)), m_toFolder(FolderOf(to)) {}

bool PathRebase::Rebase(const std::string& path, std::string& rebased) const {
  if (path.empty() || path[0] == '/') {
    rebased = path;
    return true;
  }
  if (!Portable(path)) return false;
  // From /a/in to /a/out/x, "../lib/p.xml" becomes /a/lib/p.xml and then "../../lib/p.xml".
  const fs::path target = (fs::path(m_fromFolder) / path).lexically_normal();
  const fs::path relative = target.lexically_relative(m_toFolder);
  if (relative.empty()) return false;
  rebased = relative.generic_string();
  return true;
}

void PathRebase::RebaseTree(TORVEBOMAssemblyTree& tree, const std::string& from, const std::string& to, bool warn) {
  const PathRebase rebase(from, to);
  // Documents that share a path give one warning, not one each.
  std::set<std::string> warned;
  for (int i = 0; i < tree.GetDocumentCount(); ++i) {
    TORVEBOMAssemblyDocument* document = tree.GetDocument(i);
    const std::string path = Utf8(document->filePath);
    std::string rebased;
    if (rebase.Rebase(path, rebased)) {
      // An unchanged path keeps its original string and is not converted to UTF-8 and back.
      if (rebased != path) document->filePath = FromUtf8(rebased);
    } else if (warn && warned.insert(path).second) {
      ErrorStream::WriteLine("ebom: warning: the path \"" + path + "\" of document \"" + Utf8(document->name) +
                             "\" cannot be expressed relative to " + to + "; it is written as it stands");
    }
  }
}

}  // namespace ebomhost

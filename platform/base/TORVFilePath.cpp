/*
 * Splits, joins and queries paths held as UTF-16 text. Name, extension and parent are found by
 * scanning back from the end for separators and points, without touching the file system. Calls
 * that do reach the system first convert the text through GetNativePath and treat its empty result
 * as failure, so an unusable path is turned away before any system call.
 */
#include "platform/base/TORVFilePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
bool IsSeparator(char16_t unit) { return unit == u'/' || unit == u'\\'; }

// Index one past the last unit of the path with trailing separators dropped.
int TrimmedEnd(const TORVString& path) {
  const char16_t* units = path.data();
  int end = path.length();
  while (end > 0 && IsSeparator(units[end - 1])) --end;
  return end;
}

// Expects an end that is already trimmed: for "a/b.txt/" the end is 7 and the start 2, and an
// untrimmed end of 8 would give an empty name.
int NameStart(const TORVString& path, int end) {
  const char16_t* units = path.data();
  int start = end;
  while (start > 0 && !IsSeparator(units[start - 1])) --start;
  return start;
}

// Index of the point that starts the last extension of `name`, or -1 (a leading
// point starts no extension).
int LastExtensionPoint(const TORVString& name) {
  const char16_t* units = name.data();
  // The scan stops above index 0 so that a leading point is not taken; "a.tar.gz" gives 5, the
  // later of its two points.
  for (int i = name.length() - 1; i > 0; --i)
    if (units[i] == u'.') return i;
  return -1;
}
}  // namespace

TORVFilePath::TORVFilePath(const TORVString& path, bool isDirectory) : m_path(path), m_isDirectory(isDirectory) {}

TORVFilePath::~TORVFilePath() = default;

bool TORVFilePath::IsAbsolute() const noexcept { return m_path.charAt(0) == u'/'; }

std::string TORVFilePath::GetNativePath() const {
  const char16_t* units = m_path.data();
  // A zero unit would end the C string early, and the system would then act on a different,
  // shorter path.
  for (int i = 0; i < m_path.length(); ++i)
    if (units[i] == 0) return std::string();
  return m_path.toUTF8();
}

bool TORVFilePath::DoesFileExist() const {
  std::string native = GetNativePath();
  struct stat info;
  // stat follows symbolic links, so a link to a folder counts as a folder and a link to nothing as
  // absent.
  return !native.empty() && ::stat(native.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool TORVFilePath::IsDirectory() const {
  std::string native = GetNativePath();
  struct stat info;
  return !native.empty() && ::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool TORVFilePath::IsWritable() const {
  std::string native = GetNativePath();
  if (native.empty() || m_isDirectory || IsSeparator(m_path.charAt(m_path.length() - 1))) return false;
  struct stat info;
  // An existing file is judged by its own permission; the folder's matters only when the file has
  // yet to be created.
  if (::stat(native.c_str(), &info) == 0) return !S_ISDIR(info.st_mode) && ::access(native.c_str(), W_OK) == 0;
  if (errno != ENOENT) return false;  // a name too long, a loop, a file in the way: nothing can be made there
  std::string folder = GetParent().GetNativePath();
  // A bare name such as "b.txt" has an empty parent, which stands for the current folder.
  if (folder.empty()) folder = IsAbsolute() ? "/" : ".";
  // Creating an entry needs both write and search permission on the folder.
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

TORVString TORVFilePath::GetName() const {
  int end = TrimmedEnd(m_path);
  return m_path.substring(NameStart(m_path, end), end);
}

TORVString TORVFilePath::GetLastExtension() const {
  TORVString name = GetName();
  int point = LastExtensionPoint(name);
  return point < 0 ? TORVString() : name.substring(point + 1);
}

bool TORVFilePath::HasLastExtensionIgnoringCase(const TORVString& extension) const {
  TORVString wanted = extension.charAt(0) == u'.' ? extension.substring(1) : extension;
  TORVString name = GetName();
  int point = LastExtensionPoint(name);
  return point >= 0 && name.substring(point + 1).equalsIgnoreCase(wanted);
}

TORVFilePath TORVFilePath::GetParent() const {
  // Separators before the name are dropped down to index 1, so a root survives: "a//b.txt" gives
  // "a" and "/b.txt" gives "/". A single leading backslash is also answered as "/".
  int end = NameStart(m_path, TrimmedEnd(m_path));
  while (end > 1 && IsSeparator(m_path.charAt(end - 1))) --end;
  if (end == 1 && IsSeparator(m_path.charAt(0))) return TORVFilePath(TORVString(u"/"), true);
  return TORVFilePath(m_path.substring(0, end), true);
}

TORVFilePath TORVFilePath::ResolveAgainst(const TORVFilePath& base, bool baseIsDirectory) const {
  if (m_path.isEmpty() || IsAbsolute()) return *this;
  TORVFilePath folder = baseIsDirectory ? base : base.GetParent();
  // With no folder to join to, the path stays relative as written; a separator put in front would
  // make it absolute.
  if (folder.IsEmpty()) return *this;
  TORVString joined = folder.m_path;
  if (!IsSeparator(joined.charAt(joined.length() - 1))) joined += TORVString(u'/');
  joined += m_path;
  // "b.txt" against the file "x/a.txt" becomes "x/b.txt"; the folder flag comes from this path,
  // not from the base.
  return TORVFilePath(joined, m_isDirectory);
}

std::FILE* TORVFilePath::OpenFile(const char* mode) const {
  std::string native = GetNativePath();
  if (native.empty() || mode == nullptr) return nullptr;
  std::FILE* stream = std::fopen(native.c_str(), mode);
  // The system opens a folder for reading; its stream would only fail on every read.
  struct stat info;
  // Asking the open stream rather than the path tests the very object that was opened, even if the
  // path has changed meanwhile.
  if (stream != nullptr && ::fstat(::fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

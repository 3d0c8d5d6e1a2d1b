#include "platform/base/TORVFilePath.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
bool IsSeparator(char16_t unit) { return unit == u'/' || unit == u'\\'; }

// Index one past the last unit of the path with trailing separators dropped.
int TrimmedEnd(const TORVString& path) {
  int end = path.length();
  while (end > 0 && IsSeparator(path.charAt(end - 1))) --end;
  return end;
}

int NameStart(const TORVString& path, int end) {
  int start = end;
  while (start > 0 && !IsSeparator(path.charAt(start - 1))) --start;
  return start;
}
}  // namespace

TORVFilePath::TORVFilePath(const TORVString& path, bool isDirectory) : m_path(path), m_isDirectory(isDirectory) {}

TORVFilePath::~TORVFilePath() = default;

bool TORVFilePath::IsAbsolute() const noexcept { return m_path.charAt(0) == u'/'; }

std::string TORVFilePath::GetNativePath() const {
  const char16_t* units = m_path.data();
  for (int i = 0; i < m_path.length(); ++i)
    if (units[i] == 0) return std::string();
  return m_path.toUTF8();
}

bool TORVFilePath::DoesFileExist() const {
  std::string native = GetNativePath();
  struct stat info;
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
  if (::stat(native.c_str(), &info) == 0) return !S_ISDIR(info.st_mode) && ::access(native.c_str(), W_OK) == 0;
  std::string folder = GetParent().GetNativePath();
  if (folder.empty()) folder = IsAbsolute() ? "/" : ".";
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

TORVString TORVFilePath::GetName() const {
  int end = TrimmedEnd(m_path);
  return m_path.substring(NameStart(m_path, end), end);
}

TORVString TORVFilePath::GetLastExtension() const {
  TORVString name = GetName();
  for (int i = name.length() - 1; i > 0; --i)
    if (name.charAt(i) == u'.') return name.substring(i + 1);
  return TORVString();
}

bool TORVFilePath::HasLastExtensionIgnoringCase(const TORVString& extension) const {
  TORVString wanted = extension.charAt(0) == u'.' ? extension.substring(1) : extension;
  TORVString name = GetName();
  int dot = -1;
  for (int i = name.length() - 1; i > 0 && dot < 0; --i)
    if (name.charAt(i) == u'.') dot = i;
  if (dot < 0) return false;
  return name.substring(dot + 1).equalsIgnoreCase(wanted);
}

TORVFilePath TORVFilePath::GetParent() const {
  int end = NameStart(m_path, TrimmedEnd(m_path));
  while (end > 1 && IsSeparator(m_path.charAt(end - 1))) --end;
  if (end == 1 && IsSeparator(m_path.charAt(0))) return TORVFilePath(TORVString(u"/"), true);
  return TORVFilePath(m_path.substring(0, end), true);
}

TORVFilePath TORVFilePath::ResolveAgainst(const TORVFilePath& base, bool baseIsDirectory) const {
  if (m_path.isEmpty() || IsAbsolute()) return *this;
  TORVFilePath folder = baseIsDirectory ? base : base.GetParent();
  if (folder.IsEmpty()) return *this;
  TORVString joined = folder.m_path;
  if (!IsSeparator(joined.charAt(joined.length() - 1))) joined += TORVString(u'/');
  joined += m_path;
  return TORVFilePath(joined, m_isDirectory);
}

std::FILE* TORVFilePath::OpenFile(const char* mode) const {
  std::string native = GetNativePath();
  if (native.empty() || mode == nullptr) return nullptr;
  return std::fopen(native.c_str(), mode);
}

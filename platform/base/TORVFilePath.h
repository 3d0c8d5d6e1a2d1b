#pragma once
#include <cstdio>

#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"

// A file-system path held as text. Both '/' and '\' separate components, so paths
// written on other systems still give their names and extensions; a path is
// absolute when it starts with '/'. Nothing is normalised: ".." stays as written.
// Queries never open a file; only OpenFile does.
class TORVBASE_EXPORT TORVFilePath : public TORVMemoryManaged {
 public:
  TORVFilePath() = default;
  // `isDirectory` says the text names a folder (kept for ResolveAgainst).
  explicit TORVFilePath(const TORVString& path, bool isDirectory = false);
  TORVFilePath(const TORVFilePath&) = default;
  TORVFilePath& operator=(const TORVFilePath&) = default;
  virtual ~TORVFilePath();

  // True when the path may be opened for writing: it is not empty, names no
  // folder, and either the file is writable or its folder exists and is writable.
  virtual bool IsWritable() const;

  const TORVString& GetString() const noexcept { return m_path; }
  bool IsEmpty() const noexcept { return m_path.isEmpty(); }
  bool IsDirectoryPath() const noexcept { return m_isDirectory; }
  bool IsAbsolute() const noexcept;
  // True when something that is not a folder exists at the path (a file or a
  // device); only the file system's metadata is asked.
  bool DoesFileExist() const;
  bool IsDirectory() const;
  // The last component, trailing separators ignored ("a/b.txt" and "a/b.txt/" give
  // "b.txt"); empty for an empty path or a bare root.
  TORVString GetName() const;
  // The text after the last point of the name, without the point; empty when the
  // name has no point or only a leading one (".profile").
  TORVString GetLastExtension() const;
  // `extension` may be given with or without its leading point.
  bool HasLastExtensionIgnoringCase(const TORVString& extension) const;
  // The path without its last component ("" for a bare name).
  TORVFilePath GetParent() const;
  // This path read relative to `base`: an absolute or empty path stays as it is;
  // otherwise it is joined to base's folder (base itself when baseIsDirectory, else
  // the folder of the file base names).
  TORVFilePath ResolveAgainst(const TORVFilePath& base, bool baseIsDirectory) const;
  // fopen of the path; null when it cannot be opened, names a folder or holds a
  // zero unit. The caller closes the stream.
  std::FILE* OpenFile(const char* mode) const;
  // The path as the system takes it (UTF-8); empty when it holds a zero unit.
  std::string GetNativePath() const;

 private:
  TORVString m_path;
  bool m_isDirectory = false;
};

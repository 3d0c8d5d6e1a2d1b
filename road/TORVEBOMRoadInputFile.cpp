/*
 * Asks the file system about paths: whether one can be read as input, and whether two lead to the
 * same file. A failed check throws with its kind and errno.
 */
#include "road/TORVEBOMRoadInputFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "road/TORVEBOMRoadFailure.h"

namespace {
[[noreturn]] void Fail(TORVEBOMRoadFailureKind kind, const std::string& path, int error) {
  TORVEBOMRoadFailure failure;
  failure.kind = kind;
  failure.path = path;
  failure.error = error;
  throw TORVEBOMRoadError(std::move(failure));
}
}  // namespace

long long TORVEBOMRoadInputFile::Check(const std::string& path) {
  if (path.empty()) Fail(TORVEBOMRoadFailureKind::NoPath, path, ENOENT);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) Fail(TORVEBOMRoadFailureKind::System, path, errno);
  if (S_ISDIR(info.st_mode)) Fail(TORVEBOMRoadFailureKind::Folder, path, EISDIR);
  // Has to precede the open, as opening a FIFO for reading would wait for a writer.
  if (!S_ISREG(info.st_mode)) Fail(TORVEBOMRoadFailureKind::NotRegular, path, 0);
  // stat needs no read permission on the file itself, so a trial open is what reveals a missing
  // one.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) Fail(TORVEBOMRoadFailureKind::System, path, errno);
  std::fclose(file);
  return static_cast<long long>(info.st_size);
}

bool TORVEBOMRoadInputFile::IsSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat first;
  struct stat second;
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  // Inode numbers are unique only within one device, so both must match, as for "a.xml" and
  // "./a.xml".
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

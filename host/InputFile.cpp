/*
 * Checks paths through the file system before any content is read, and reports failures as
 * FileFailure with the errno where a call failed.
 */
#include "host/InputFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/HostFailure.h"

namespace ebomhost {

long long CheckInputFile(const std::string& path) {
  if (path.empty()) throw FileFailure("no input file given", ENOENT);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    // Copied at once, because building the message may change errno.
    const int error = errno;
    throw FileFailure("cannot read " + path + ": " + std::strerror(error), error);
  }
  if (S_ISDIR(info.st_mode)) throw FileFailure("cannot read " + path + ": it is a folder, not an E-BOM file", EISDIR);
  // Tested before fopen, which could block on a pipe.
  if (!S_ISREG(info.st_mode)) throw FileFailure("cannot read " + path + ": it is not a regular file", 0);
  // Only an actual open shows whether reading is permitted.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    const int error = errno;
    throw FileFailure("cannot read " + path + ": " + std::strerror(error), error);
  }
  std::fclose(file);
  return static_cast<long long>(info.st_size);
}

bool IsSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat first;
  struct stat second;
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  // Device and inode together identify a file, so links compare equal.
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace ebomhost

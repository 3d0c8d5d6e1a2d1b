#pragma once
#include <string>

#include "road/TORVEBOMRoadExport.h"

// The checks a front end makes on the files it is given.
class TORVEBOMROAD_EXPORT TORVEBOMRoadInputFile {
 public:
  TORVEBOMRoadInputFile() = delete;
  // Throws TORVEBOMRoadError (NoPath, System, Folder, NotRegular) unless `path` names a
  // regular file that can be opened for reading; answers its size in bytes.
  static long long Check(const std::string& path);
  // True when both paths name the same file: equal texts, or the same file on disk
  // (links included) when both exist.
  static bool IsSameFile(const std::string& a, const std::string& b);
};

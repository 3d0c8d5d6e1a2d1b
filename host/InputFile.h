#pragma once
#include <string>

namespace ebomhost {

// Throws FileFailure (usage or input error) unless `path` names a regular file that
// can be opened for reading; answers its size in bytes.
long long CheckInputFile(const std::string& path);

// True when both paths name the same file: equal texts, or the same file on disk
// (links included) when both exist.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace ebomhost

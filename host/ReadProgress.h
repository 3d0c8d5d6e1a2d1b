#pragma once
#include <string>

namespace ebomhost {

// The progress line the host shows on a terminal while a file above kThreshold is read.
class ReadProgress {
 public:
  ReadProgress() = delete;
  static constexpr long long kThreshold = 50LL * 1024 * 1024;
  // "ebom: reading <name>: 37% (250 of 680 MB)".
  static std::string Text(const std::string& name, long long done, long long size);
};

}  // namespace ebomhost

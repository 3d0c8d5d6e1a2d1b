/*
 * Reads the paths of a batch from a file or stdin, and assigns each path to a shard by hashing its
 * bytes.
 */
#include "host/batch/BatchFileList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "host/HostFailure.h"

namespace ebomhost {

std::vector<std::string> BatchFileList::Read(const std::string& list, bool nul) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (list != "-") {
    file.open(list, std::ios::binary);
    if (!file) throw HostFailure("cannot read the file list " + list + ": " + std::strerror(errno));
    in = &file;
  }
  std::vector<std::string> paths;
  const char separator = nul ? '\0' : '\n';
  for (std::string entry; std::getline(*in, entry, separator);) {
    // Only line mode strips "\r"; in NUL mode it belongs to the path.
    if (!nul && !entry.empty() && entry.back() == '\r') entry.pop_back();
    if (!entry.empty()) paths.push_back(std::move(entry));
  }
  // Reaching the end sets eof and fail but not bad, so only a real read error throws.
  if (in->bad()) throw HostFailure("cannot read the file list " + list);
  return paths;
}

std::uint64_t BatchFileList::StableHash(const std::string& path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : path) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

// `shards` must be at least 1, as it is the divisor. Hash 10 with 4 shards gives 10 % 4 + 1 = 3.
int BatchFileList::ShardOf(const std::string& path, int shards) {
  return static_cast<int>(StableHash(path) % static_cast<std::uint64_t>(shards)) + 1;
}

bool BatchFileList::ParseShard(const std::string& text, int& shard, int& shards) {
  int k = 0;
  int n = 0;
  char end = 0;
  // The extra %c catches trailing text: "2/4x" converts three items and is refused. The outputs
  // are set only after both checks pass.
  if (std::sscanf(text.c_str(), "%d/%d%c", &k, &n, &end) != 2) return false;
  if (n < 1 || k < 1 || k > n) return false;
  shard = k;
  shards = n;
  return true;
}

}  // namespace ebomhost

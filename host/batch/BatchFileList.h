#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ebomhost {

// The list of files of a batch: given on the command line and read from a list file
// (one path per line, or NUL-separated), split into shards by a stable hash of the
// path text, so that a file stays in its shard when others are added.
class BatchFileList {
 public:
  BatchFileList() = delete;
  // Reads `list` ("-" is stdin): paths separated by line ends, or by NUL when `nul`.
  // Empty entries are skipped; a trailing "\r" of a line is dropped. Throws HostFailure.
  static std::vector<std::string> Read(const std::string& list, bool nul);
  // FNV-1a (64 bit) of the path's bytes: the same on every machine and every run.
  static std::uint64_t StableHash(const std::string& path);
  // The shard (1 to `shards`) that `path` belongs to.
  static int ShardOf(const std::string& path, int shards);
  // Parses "K/N" (1 <= K <= N); false when it is not of that form.
  static bool ParseShard(const std::string& text, int& shard, int& shards);
};

}  // namespace ebomhost

#pragma once
#include <nettle/sha2.h>

#include <cstddef>
#include <string>

namespace ebomhost {

// SHA-256 of a byte stream fed in pieces, for the manifest of `ebom pack`: nettle's,
// behind the small face the pack uses.
class Sha256 {
 public:
  Sha256();
  void Update(const void* data, std::size_t size);
  // The digest as 64 lowercase hex digits; the object is spent afterwards.
  std::string HexDigest();

 private:
  sha256_ctx m_context;
};

}  // namespace ebomhost

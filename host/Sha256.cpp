/*
 * Wraps nettle's SHA-256 context: Update feeds it, HexDigest finishes it and spells out the bytes.
 */
#include "host/Sha256.h"

#include <cstdint>

namespace ebomhost {

Sha256::Sha256() { sha256_init(&m_context); }

void Sha256::Update(const void* data, std::size_t size) {
  sha256_update(&m_context, size, static_cast<const std::uint8_t*>(data));
}

std::string Sha256::HexDigest() {
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&m_context, sizeof digest, digest);
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * sizeof digest);
  for (std::uint8_t byte : digest) {
    // High half first, so that 0xA7 gives "a7" and a small byte keeps its leading zero.
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0F]);
  }
  return text;
}

}  // namespace ebomhost

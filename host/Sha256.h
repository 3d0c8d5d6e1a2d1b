#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ebomhost {

// SHA-256 of a byte stream fed in pieces, for the manifest of `ebom pack`.
class Sha256 {
 public:
  Sha256();
  void Update(const void* data, std::size_t size);
  // The digest as 64 lowercase hex digits; the object is spent afterwards.
  std::string HexDigest();

 private:
  void Block(const unsigned char* block);
  std::array<std::uint32_t, 8> m_state;
  std::array<unsigned char, 64> m_buffer{};
  std::size_t m_buffered = 0;
  std::uint64_t m_bytes = 0;
};

}  // namespace ebomhost

/*
 * Puts text and binary data into one file in the order of the calls: text, base64 included,
 * gathers in the buffer, and raw bytes push that buffer out before they are written. A failure
 * only sets a flag. Later calls then write nothing but still count, so a caller may leave the
 * question to Close.
 */
#include "plugins/gltf/internal/TORVEBOMGltfSink.h"

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes 1 to 3 bytes and reads none past `count`. The single byte 0x4D gives "TQ==".
void AppendQuad(std::string& out, const unsigned char* three, int count) {
  const unsigned value = (static_cast<unsigned>(three[0]) << 16) |
                         (count > 1 ? static_cast<unsigned>(three[1]) << 8 : 0u) |
                         (count > 2 ? static_cast<unsigned>(three[2]) : 0u);
  out += kAlphabet[(value >> 18) & 0x3F];
  out += kAlphabet[(value >> 12) & 0x3F];
  out += count > 1 ? kAlphabet[(value >> 6) & 0x3F] : '=';
  out += count > 2 ? kAlphabet[value & 0x3F] : '=';
}
}  // namespace

TORVEBOMGltfSink::TORVEBOMGltfSink(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")) {
  m_failed = m_file == nullptr;
  m_text.reserve(kBlock + 4096);
}

TORVEBOMGltfSink::~TORVEBOMGltfSink() {
  if (m_file != nullptr) std::fclose(m_file);
}

void TORVEBOMGltfSink::Flush() {
  if (m_text.empty()) return;
  if (!m_failed && std::fwrite(m_text.data(), 1, m_text.size(), m_file) != m_text.size()) m_failed = true;
  // Counted and cleared after a failure too, so the buffer stays bounded.
  m_written += m_text.size();
  m_text.clear();
}

void TORVEBOMGltfSink::Bytes(const void* data, std::size_t size) {
  // Text gathered so far belongs in front of these bytes.
  Flush();
  if (!m_failed && size > 0 && std::fwrite(data, 1, size, m_file) != size) m_failed = true;
  m_written += size;
}

void TORVEBOMGltfSink::Base64(const unsigned char* data, std::size_t size) {
  std::size_t i = 0;
  // Fills up the group left from the last call first. After this loop either nothing is carried or
  // the data is used up, so whole groups can be read straight from `data`. Four bytes and then two
  // give one group and one carried byte, then a second full group.
  while (m_carried > 0 && i < size) {
    m_carry[m_carried++] = data[i++];
    if (m_carried == 3) {
      AppendQuad(m_text, m_carry, 3);
      m_carried = 0;
    }
  }
  for (; i + 3 <= size; i += 3) AppendQuad(m_text, data + i, 3);
  for (; i < size; ++i) m_carry[m_carried++] = data[i];
  Spill();
}

// Belongs after the last piece only, as padding in the middle would end the base64 text. Written
// does not count carried bytes until they are encoded.
void TORVEBOMGltfSink::EndBase64() {
  if (m_carried > 0) AppendQuad(m_text, m_carry, m_carried);
  m_carried = 0;
}

bool TORVEBOMGltfSink::PatchU32(std::uint64_t offset, std::uint32_t value) {
  // The bytes to be patched may still be in the text buffer.
  Flush();
  if (m_failed) return false;
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  // The last seek goes back to the end, so that later writes append again.
  if (std::fflush(m_file) != 0 || std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fwrite(bytes, 1, 4, m_file) != 4 || std::fseek(m_file, 0, SEEK_END) != 0) {
    m_failed = true;
    return false;
  }
  return true;
}

bool TORVEBOMGltfSink::Close() {
  Flush();
  if (m_file != nullptr) {
    // Closing writes what the stream still buffers, so an error such as a full disk may first show
    // here. The null pointer keeps the destructor from closing again.
    if (std::fclose(m_file) != 0) m_failed = true;
    m_file = nullptr;
  }
  return !m_failed;
}

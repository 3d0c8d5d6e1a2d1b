#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The file the glTF writer fills: text gathered in a buffer of bounded size and
// flushed to the file, binary data appended as it comes, and the few bytes of a GLB
// header patched in place at the end. Owns the stream; the first failure sticks.
class TORVEBOMGltfSink {
 public:
  explicit TORVEBOMGltfSink(const std::string& path);
  ~TORVEBOMGltfSink();
  TORVEBOMGltfSink(const TORVEBOMGltfSink&) = delete;
  TORVEBOMGltfSink& operator=(const TORVEBOMGltfSink&) = delete;

  // The text buffer: append to it, then call Spill now and then.
  std::string& Text() { return m_text; }
  // Writes the text buffer out once it holds more than a block.
  void Spill() {
    if (m_text.size() >= kBlock) Flush();
  }
  void Flush();
  void Bytes(const void* data, std::size_t size);
  // Appends `size` bytes as base64, carrying up to two bytes to the next call;
  // EndBase64 writes what is carried with its padding.
  void Base64(const unsigned char* data, std::size_t size);
  void EndBase64();
  // Bytes handed over so far (text and binary).
  std::uint64_t Written() const { return m_written + m_text.size(); }
  // Overwrites four bytes at `offset` (little-endian); false when the file cannot seek.
  bool PatchU32(std::uint64_t offset, std::uint32_t value);
  // Flushes and closes; false when anything failed on the way.
  bool Close();
  bool Failed() const { return m_failed; }

 private:
  static constexpr std::size_t kBlock = 1u << 20;

  std::FILE* m_file = nullptr;
  std::string m_text;
  std::uint64_t m_written = 0;
  unsigned char m_carry[3] = {0, 0, 0};
  int m_carried = 0;
  bool m_failed = false;
};

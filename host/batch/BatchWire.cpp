/*
 * Carries lists of strings over a file descriptor as frames: a four-byte length, then a payload in
 * which each field has its own four-byte length. Send and Receive block until a whole frame has
 * passed, while BatchFrameBuffer cuts frames out of bytes that arrive in pieces.
 */
#include "host/batch/BatchWire.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace ebomhost {
namespace {
// Low byte first, whatever the machine's byte order: 300 is sent as 44, 1, 0, 0.
void PutLength(std::string& out, std::size_t length) {
  const auto value = static_cast<std::uint32_t>(length);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xffu));
}

std::uint32_t GetLength(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

// End of input before `size` bytes counts as failure; a size of 0 succeeds without reading.
bool ReadAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}
}  // namespace

// The fields "ab" and "" give a payload of 6 + 4 = 10 bytes and a frame of 14.
std::string BatchWire::Encode(const BatchFields& fields) {
  std::string payload;
  for (const std::string& field : fields) {
    PutLength(payload, field.size());
    payload += field;
  }
  std::string frame;
  PutLength(frame, payload.size());
  return frame + payload;
}

bool BatchWire::Decode(const std::string& payload, BatchFields& fields) {
  fields.clear();
  std::size_t at = 0;
  while (at < payload.size()) {
    // Comparing what is left, rather than adding to `at`, keeps the check free of overflow. On
    // false, `fields` may hold the fields decoded so far.
    if (payload.size() - at < 4) return false;
    const std::size_t length = GetLength(payload.data() + at);
    at += 4;
    if (payload.size() - at < length) return false;
    fields.emplace_back(payload, at, length);
    at += length;
  }
  return true;
}

bool BatchWire::Send(int fd, const BatchFields& fields) {
  const std::string frame = Encode(fields);
  std::size_t at = 0;
  // write may take only part of the frame, so the loop goes on from where it stopped.
  while (at < frame.size()) {
    const ssize_t put = ::write(fd, frame.data() + at, frame.size() - at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    at += static_cast<std::size_t>(put);
  }
  return true;
}

bool BatchWire::Receive(int fd, BatchFields& fields) {
  char header[4];
  if (!ReadAll(fd, header, sizeof header)) return false;
  std::string payload(GetLength(header), '\0');
  return ReadAll(fd, payload.data(), payload.size()) && Decode(payload, fields);
}

// False means the frame is still incomplete, and the buffer stays untouched until more bytes come.
// Call it repeatedly, as one read can bring several frames; the payload comes without its length,
// ready for Decode.
bool BatchFrameBuffer::Next(std::string& payload) {
  if (m_bytes.size() < 4) return false;
  const std::size_t length = GetLength(m_bytes.data());
  if (m_bytes.size() - 4 < length) return false;
  payload.assign(m_bytes, 4, length);
  m_bytes.erase(0, 4 + length);
  return true;
}

}  // namespace ebomhost

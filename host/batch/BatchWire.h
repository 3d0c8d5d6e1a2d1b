#pragma once
#include <string>
#include <vector>

namespace ebomhost {

// The messages between the batch parent and its workers: a frame is a 4-byte length
// and that many bytes, holding fields that are each a 4-byte length and their bytes.
// Paths and outputs travel as they are (no text encoding, no escaping).
using BatchFields = std::vector<std::string>;

class BatchWire {
 public:
  BatchWire() = delete;
  static std::string Encode(const BatchFields& fields);
  // Decodes one frame's payload; false when it is malformed.
  static bool Decode(const std::string& payload, BatchFields& fields);
  // Writes a whole frame to `fd` (retrying short writes); false on an error.
  static bool Send(int fd, const BatchFields& fields);
  // Blocks until a whole frame arrives; false at the end of the stream or on an error.
  static bool Receive(int fd, BatchFields& fields);
};

// Frames arriving in pieces on a non-blocking stream.
class BatchFrameBuffer {
 public:
  void Append(const char* data, std::size_t size) { m_bytes.append(data, size); }
  // Takes the next complete frame's payload out of the buffer, if there is one.
  bool Next(std::string& payload);
  bool Empty() const { return m_bytes.empty(); }

 private:
  std::string m_bytes;
};

}  // namespace ebomhost

// The frames between the batch parent and its workers: any bytes, in any pieces, give
// frames or nothing, and a decoded frame encodes back to the bytes it came from.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "host/batch/BatchWire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ebomhost::BatchFrameBuffer buffer;
  const std::size_t piece = 1 + fuzzsupport::Choice(data, size) % 17;
  std::string payload;
  ebomhost::BatchFields fields;
  for (std::size_t at = 0; at < size; at += piece) {
    buffer.Append(bytes.data() + at, std::min(piece, size - at));
    while (buffer.Next(payload)) {
      if (!ebomhost::BatchWire::Decode(payload, fields)) continue;
      const std::string again = ebomhost::BatchWire::Encode(fields);
      ebomhost::BatchFields back;
      if (again.size() < 4 || !ebomhost::BatchWire::Decode(again.substr(4), back) || back != fields)
        fuzzsupport::Finding("a decoded frame does not encode back", payload);
    }
  }
  // The bytes as fields of their own travel unchanged.
  ebomhost::BatchFields made{bytes.substr(0, size / 2), bytes.substr(size / 2), std::string()};
  const std::string frame = ebomhost::BatchWire::Encode(made);
  ebomhost::BatchFrameBuffer whole;
  whole.Append(frame.data(), frame.size());
  ebomhost::BatchFields back;
  if (!whole.Next(payload) || !ebomhost::BatchWire::Decode(payload, back) || back != made)
    fuzzsupport::Finding("fields do not travel unchanged", bytes);
  return 0;
}

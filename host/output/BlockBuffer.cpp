/*
 * Sends the gathered text to the stream and makes the write area larger when a piece does not fit.
 */
#include "host/output/BlockBuffer.h"

#include <algorithm>

namespace ebomhost {

void BlockBuffer::Flush() {
  if (m_size == 0) return;
  m_out.write(m_area.data(), static_cast<std::streamsize>(m_size));
  m_size = 0;
}

void BlockBuffer::MakeRoom(std::size_t bytes) {
  constexpr std::size_t kMost = kBlock + 4096;
  // Up to 69632 bytes the area grows and nothing is flushed.
  if (m_size + bytes <= kMost) {
    m_area.resize(std::min(kMost, std::max({2 * m_area.size(), m_size + bytes, std::size_t{256}})));
    return;
  }
  Flush();
  if (bytes > m_area.size()) m_area.resize(std::max(bytes, std::min(kMost, 2 * m_area.size())));
}

}  // namespace ebomhost

#include "plugins/assembly/TORVEBOMAssemblyText.h"

#include <cstdint>
#include <cstring>

void TORVEBOMAssemblyAppendUtf8(std::string& out, const TORVString& text) {
  const char16_t* units = text.data();
  const std::size_t length = static_cast<std::size_t>(text.length());
  // Most texts are ASCII: copied unit by unit in one pass, the encoder only for the rest.
  const std::size_t start = out.size();
  out.resize(start + length);
  char* copy = &out[start];
  std::size_t i = 0;
  // Four units a time while none of them is above 0x7F.
  for (; i + 4 <= length; i += 4) {
    std::uint64_t four;
    std::memcpy(&four, units + i, sizeof four);
    if ((four & 0xFF80FF80FF80FF80u) != 0) break;
    copy[i] = static_cast<char>(units[i]);
    copy[i + 1] = static_cast<char>(units[i + 1]);
    copy[i + 2] = static_cast<char>(units[i + 2]);
    copy[i + 3] = static_cast<char>(units[i + 3]);
  }
  while (i < length && units[i] < 0x80) {
    copy[i] = static_cast<char>(units[i]);
    ++i;
  }
  if (i == length) return;
  const std::size_t size = text.getConvertToUTF8Size();
  out.resize(start + size);
  text.convertToUTF8(&out[start], size);
  out.resize(start + size - 1);  // the terminating zero
}

#include "plugins/assembly/TORVEBOMAssemblyText.h"

#include <cstdint>
#include <cstdio>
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

void TORVEBOMAssemblyAppendPathComponent(std::string& out, const TORVString& name, int position) {
  const char16_t* units = name.data();
  const int length = name.length();
  int plain = 0;  // names with nothing to escape are copied in one piece
  while (plain < length && units[plain] != u'\\' && units[plain] != u'/' && units[plain] != u'[') ++plain;
  if (plain == length) {
    TORVEBOMAssemblyAppendUtf8(out, name);
  } else {
    std::u16string escaped(units, units + plain);
    for (int i = plain; i < length; ++i) {
      if (units[i] == u'\\' || units[i] == u'/' || units[i] == u'[') escaped += u'\\';
      escaped += units[i];
    }
    TORVEBOMAssemblyAppendUtf8(out, TORVString(escaped.data(), escaped.size()));
  }
  if (position < 0) return;
  char text[16];
  const int written = std::snprintf(text, sizeof text, "[%d]", position);
  out.append(text, static_cast<std::size_t>(written));
}

namespace {
// Whether the '/' at `at` separates components (it follows an even run of backslashes).
bool IsSeparator(const std::string& path, std::size_t at) {
  std::size_t slashes = 0;
  while (at > slashes && path[at - 1 - slashes] == '\\') ++slashes;
  return slashes % 2 == 0;
}
}  // namespace

std::string TORVEBOMAssemblyShortPath(const std::string& path, std::size_t maxBytes, int keepComponents) {
  if (path.size() <= maxBytes) return path;
  const std::string marker = ".../";
  const std::size_t budget = maxBytes > marker.size() + 8 ? maxBytes - marker.size() : 8;
  // Back from the end: the separator before the last `keepComponents` components, or
  // the earliest one within the last `budget` bytes.
  std::size_t cut = std::string::npos;
  int kept = 0;
  for (std::size_t at = path.size(); at-- > path.size() - budget;) {
    if (path[at] != '/' || !IsSeparator(path, at)) continue;
    cut = at;
    if (++kept == keepComponents) break;
  }
  if (cut != std::string::npos) return marker + path.substr(cut + 1);
  // One component longer than the bound: its start, cut at a character.
  std::size_t last = 0;
  for (std::size_t at = path.size() - budget; at-- > 0;)
    if (path[at] == '/' && IsSeparator(path, at)) {
      last = at + 1;
      break;
    }
  std::size_t end = last + budget;
  while (end > last && (static_cast<unsigned char>(path[end]) & 0xC0) == 0x80) --end;
  return (last > 0 ? marker : std::string()) + path.substr(last, end - last) + "\xE2\x80\xA6";
}

/*
 * Formats the progress line from byte counts.
 */
#include "host/ReadProgress.h"

#include <cstdio>

namespace ebomhost {

std::string ReadProgress::Text(const std::string& name, long long done, long long size) {
  constexpr double kMegabyte = 1024.0 * 1024.0;
  // Truncates, so 3 of 8 bytes shows 37%; a size of 0 gives 0% instead of a division by zero.
  int percent = size > 0 ? static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(size)) : 0;
  // Covers a count that runs past the stated size.
  if (percent > 100) percent = 100;
  char text[96];
  std::snprintf(text, sizeof text, ": %d%% (%.0f of %.0f MB)", percent, static_cast<double>(done) / kMegabyte,
                static_cast<double>(size) / kMegabyte);
  return "ebom: reading " + name + text;
}

}  // namespace ebomhost

#include "frame/internal/TORVEBOMUnitPrescan.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/base/TORVMessages.h"

namespace {
constexpr int kLineBuffer = 2500;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Only a regular file is scanned: reading a device such as /dev/zero never ends, and
// opening a FIFO waits for a writer.
bool IsRegularFile(const TORVFilePath& path) {
  struct stat info;
  return ::stat(path.GetNativePath().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The unit named in the piece of text that holds "Root", or none.
TORVUnit UnitInLine(const char* line) {
  TORVUnit unit = TORV_UNIT_NONE;
  const char* attribute = std::strstr(line, "Unit=");
  if (attribute == nullptr) return unit;
  const char* open = std::strchr(attribute, '"');
  if (open == nullptr) return unit;
  const char* close = std::strchr(open + 1, '"');
  if (close == nullptr) return unit;
  TORVString name(open + 1, static_cast<std::size_t>(close - open - 1), nullptr);
  TORVUnitValue::GetUnitFromString(unit, name);  // an unknown name leaves the unit at none
  return unit;
}
}  // namespace

TORVUnit TORVEBOMScanFileUnit(const TORVFilePath& path) {
  TORVUnit unit = TORV_UNIT_NONE;
  std::unique_ptr<std::FILE, FileCloser> file(IsRegularFile(path) ? path.OpenFile("r") : nullptr);
  if (file != nullptr) {
    char line[kLineBuffer];
    std::memset(line, 0, sizeof(line));
    while (std::fgets(line, kLineBuffer, file.get()) != nullptr) {
      if (std::strstr(line, "Root") != nullptr) {
        unit = UnitInLine(line);
        break;
      }
    }
  }
  if (unit == TORV_UNIT_NONE) {
    TORVWarningEvent::Fire(kTORVEBOMNoUnitWarning);
    unit = TORV_UNIT_MILLIMETER;
  }
  return unit;
}

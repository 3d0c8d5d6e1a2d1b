#include "platform/xmltk/internal/TORVSaxReadThreads.h"

#include <sched.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace torvsax {
namespace {

// The cores this process may run on, which a container or taskset may keep below the
// machine's.
int CoresAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

long long RegularFileBytes(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<long long>(status.st_size);
}

}  // namespace

int ChooseReadThreads(int setting, std::FILE* file) {
  if (setting == 1 || setting == 2) return setting;
  const char* forced = std::getenv("TORVEBOM_READ_THREADS");
  if (forced != nullptr && (std::strcmp(forced, "1") == 0 || std::strcmp(forced, "2") == 0)) return forced[0] - '0';
  return CoresAvailable() >= 2 && RegularFileBytes(file) >= kTwoThreadFileBytes ? 2 : 1;
}

}  // namespace torvsax

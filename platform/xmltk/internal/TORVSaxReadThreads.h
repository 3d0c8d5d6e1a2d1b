#pragma once
// Which road the SAX driver reads a file on.
#include <cstddef>
#include <cstdio>

namespace torvsax {

// Below this size a second thread costs more than it gains.
constexpr long long kTwoThreadFileBytes = 1 << 20;

// 1 or 2. `setting` 1 or 2 forces that road; otherwise TORVEBOM_READ_THREADS=1 or 2
// does; otherwise two threads when the process may run on two cores or more and
// `file` is a regular file of at least kTwoThreadFileBytes.
int ChooseReadThreads(int setting, std::FILE* file);

}  // namespace torvsax

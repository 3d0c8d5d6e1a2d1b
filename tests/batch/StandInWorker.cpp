// A batch worker whose files misbehave on purpose, by the start of their name:
// "hang" never ends, "abort" crashes, "killed" is ended by SIGKILL, "problem" answers
// 1, "fail" answers 2, "slow" answers 0 after 0.3 s; any other file answers 0. Each
// prints one line to stdout.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/BatchNote.h"
#include "host/BatchWorker.h"

int main() {
  return ebomhost::BatchWorker::Serve([](const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    auto starts = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (starts("hang"))
      for (;;) ::pause();
    if (starts("abort")) std::abort();
    if (starts("killed")) std::raise(SIGKILL);
    if (starts("slow")) ::usleep(300000);
    std::printf("read %s\n", path.c_str());
    ebomhost::BatchNote::Summary({{"letters", name.size()}});
    if (starts("problem")) return 1;
    if (starts("fail")) {
      std::fprintf(stderr, "ebom: cannot read %s: on purpose\n", path.c_str());
      return 2;
    }
    return 0;
  });
}

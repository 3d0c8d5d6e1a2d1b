// A batch worker whose files misbehave on purpose, by the start of their name:
// "hang" never ends, "abort" crashes, "killed" is ended by SIGKILL, "problem" answers
// 1, "fail" answers 2, "slow" answers 0 after 0.3 s; any other file answers 0. Each
// prints one line to stdout.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/batch/BatchWorker.h"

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
    ebomhost::CommandResult result;
    result.summary = {{"letters", name.size()}};
    if (starts("problem")) result.code = ebomhost::ExitCode::kProblemFound;
    if (starts("fail")) {
      std::fprintf(stderr, "ebom: cannot read %s: on purpose\n", path.c_str());
      result.code = ebomhost::ExitCode::kUsageOrInput;
    }
    return result;
  });
}

/*
 * Runs the ebom binary through the shell with stdout and stderr redirected into a scratch folder,
 * then reads both back.
 */
#include "StepHostRun.h"

#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/TestFiles.h"

namespace steptest {

Run Ebom(const std::vector<std::string>& arguments) {
  torvtest::ScratchFolder scratch("torvebom-step-run");
  std::string command = "'" TORVEBOM_BIN_DIR "/ebom'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  command += " >'" + scratch.File("out") + "' 2>'" + scratch.File("err") + "'";
  const int status = std::system(command.c_str());
  Run run;
  // WEXITSTATUS means something only after a normal exit; any other ending is reported as 128.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  run.out = torvtest::ReadBytes(scratch.File("out"));
  run.errors = torvtest::ReadBytes(scratch.File("err"));
  return run;
}

}  // namespace steptest

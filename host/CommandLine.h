#pragma once
#include <functional>

#include "host/commands/CommandResult.h"

namespace ebomhost {

// `ebom` itself: parses the arguments, runs the subcommand and answers the exit code
// (0 ok, 1 a problem found, 2 a usage or input/output error). Every failure ends as
// one line on stderr; the library's own messages go to stderr through the host's
// message sink.
int RunCommandLine(int argc, char** argv);

// The error guard: runs a command; a failure ends as one line on stderr and its exit
// code, and output that stdout could not take is an output error.
CommandResult GuardedResult(const std::function<CommandResult()>& command);
int Guarded(const std::function<CommandResult()>& command);

}  // namespace ebomhost

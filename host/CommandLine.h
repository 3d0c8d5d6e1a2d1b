#pragma once

namespace ebomhost {

// `ebom` itself: parses the arguments, runs the subcommand and answers the exit code
// (0 ok, 1 a problem found, 2 a usage or input/output error). Every failure ends as
// one line on stderr; the library's own messages go to stderr through the host's
// message sink.
int RunCommandLine(int argc, char** argv);

}  // namespace ebomhost

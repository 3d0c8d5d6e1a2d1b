/*
 * Passes the arguments to RunCommandLine, whose result becomes the exit code.
 */
#include "host/CommandLine.h"

int main(int argc, char** argv) { return ebomhost::RunCommandLine(argc, argv); }

#include "host/CommandLine.h"
#include "host/TemporaryOutput.h"

int main(int argc, char** argv) {
  // An interrupted run leaves no half-written temporary file beside its output.
  ebomhost::TemporaryOutput::RemoveOnSignals();
  return ebomhost::RunCommandLine(argc, argv);
}

#include "host/CommandLine.h"
#include "road/TORVEBOMRoadOutputFile.h"

int main(int argc, char** argv) {
  // An interrupted run leaves no half-written temporary file beside its output.
  TORVEBOMRoadOutputFile::RemoveOnSignals();
  return ebomhost::RunCommandLine(argc, argv);
}

#pragma once

namespace torvebompy {

// Installs, once for the process, the sink that shows on stderr ("torvebom: kind: text")
// the library's messages of threads that no read or write of the road captures.
void InstallMessageSink();

}  // namespace torvebompy

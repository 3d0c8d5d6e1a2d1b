#pragma once
#include <functional>
#include <ostream>
#include <string>

namespace ebomhost {

// Where a command's output goes: stdout, or with `output` a file that appears complete
// or not at all (never the input file). `write` gets the stream to fill and, for a
// binary format that a library writes by name, the path to write instead; binary
// output goes to stdout through a temporary file, and never to a terminal.
void WriteOutput(const std::string& input, const std::string& output, bool binary,
                 const std::function<void(std::ostream& out, const std::string& path)>& write);

}  // namespace ebomhost

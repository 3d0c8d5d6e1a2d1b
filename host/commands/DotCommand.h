#pragma once

namespace CLI {
class App;
}

namespace ebomhost {

class CommandRun;

// `ebom dot FILE`: the structure as a Graphviz graph, one edge per pair of documents or
// per instance; a hint on stderr when the picture is too big to read.
void AddDotCommand(CLI::App& app, CommandRun& run);

}  // namespace ebomhost

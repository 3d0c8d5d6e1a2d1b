#pragma once

namespace CLI {
class App;
}

namespace ebomhost {

class CommandRun;

// `ebom convert IN OUT`: a full translation through the reading and writing roads.
void AddConvertCommand(CLI::App& app, CommandRun& run);

}  // namespace ebomhost

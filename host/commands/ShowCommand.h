#pragma once

namespace CLI {
class App;
}

namespace ebomhost {

class CommandRun;

// `ebom show FILE...`: the structure as an indented tree (--depth, --path).
void AddShowCommand(CLI::App& app, CommandRun& run);

}  // namespace ebomhost

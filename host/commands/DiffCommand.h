#pragma once

namespace CLI {
class App;
}

namespace ebomhost {

class CommandRun;

// `ebom diff A B`: reads both files at once, on two threads, and prints the changes.
// Exit codes as diff(1): 0 the same, 1 different, 2 trouble.
void AddDiffCommand(CLI::App& app, CommandRun& run);

}  // namespace ebomhost

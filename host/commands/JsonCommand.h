#pragma once

namespace CLI {
class App;
}

namespace ebomhost {

class CommandRun;

// `ebom json FILE...`: the whole resolved model as JSON, with --findings the findings of
// `ebom check` as a "findings" list.
void AddJsonCommand(CLI::App& app, CommandRun& run);

}  // namespace ebomhost

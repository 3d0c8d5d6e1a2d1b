#pragma once

namespace CLI {
class App;
}

namespace ebomhost {

class CommandRun;

// `ebom report JSONL...`: the records of batch runs (shards) merged into one report.
void AddReportCommand(CLI::App& app, CommandRun& run);

}  // namespace ebomhost

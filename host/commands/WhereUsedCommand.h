#pragma once

namespace CLI {
class App;
}

namespace ebomhost {

class CommandRun;

// `ebom where-used FILE PART...`: every instance path that uses a part. Exit 0 when every
// part names a document of the file, 1 when one names none.
void AddWhereUsedCommand(CLI::App& app, CommandRun& run);

}  // namespace ebomhost

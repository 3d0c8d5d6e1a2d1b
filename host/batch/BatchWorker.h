#pragma once
#include <functional>
#include <string>

#include "host/commands/CommandResult.h"

namespace ebomhost {

// The worker side of the batch road: a long-lived process that takes one file at a
// time from the parent (requests on stdin, replies on stdout), runs the subcommand on
// it with its stdout and stderr caught, and replies with the exit code, the output,
// the summary and findings of its result, the file's size and time, the seconds and the peak memory
// of that one file. Ends when the parent closes the request stream.
class BatchWorker {
 public:
  BatchWorker() = delete;
  // `runOne` runs the subcommand on one file and answers its result.
  static int Serve(const std::function<CommandResult(const std::string&)>& runOne);
};

// The fields of a request and of a reply, in order.
enum class BatchRequestField { kPath, kSize, kMtime, kCount };
enum class BatchReplyField { kUnchanged, kSize, kMtime, kExitCode, kPeakBytes, kSeconds, kOut, kErr, kNote, kCount };

}  // namespace ebomhost

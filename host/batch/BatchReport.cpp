/*
 * Reads the JSON Lines records of finished batch runs and writes a plain text report with an exit
 * code. AddCommand binds the options to a settings object, and Run works from that object after
 * the command line is parsed. Run first gathers the records into entries and counters, then
 * compares their paths with the optional file list, and prints last, so a refused merge leaves no
 * partial report. The helpers at the top shape single values for the output.
 */
#include "host/batch/BatchReport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "host/batch/BatchFileList.h"
#include "host/batch/BatchRecord.h"
#include "host/output/ErrorStream.h"
#include "host/output/SafeText.h"
#include "host/commands/NumberLimit.h"

namespace ebomhost {
namespace {
// A record's error names its file again ("cannot read P: ...", "P: not an E-BOM
// file: ..."); the line that shows it has named the file already.
std::string WithoutPath(const std::string& error, const std::string& path) {
  // The whole prefix, path included, has to match. For path a.bom, "cannot read a.bom: denied"
  // becomes "cannot read it: denied" and "a.bom: bad header" becomes "bad header"; other text
  // passes unchanged.
  const std::string cannotRead = "cannot read " + path + ": ";
  if (error.compare(0, cannotRead.size(), cannotRead) == 0) return "cannot read it: " + error.substr(cannotRead.size());
  const std::string named = path + ": ";
  if (error.compare(0, named.size(), named) == 0) return error.substr(named.size());
  return error;
}

using Json = nlohmann::json;

struct Entry {
  std::string path;
  std::string status;
  double seconds = 0.0;
  std::string error;
};

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}

// The set gives ascending numbers without repeats, so shards 5, 2 and 5 come out as "2,5".
std::string JoinShards(const std::set<int>& shards) {
  std::string text;
  for (int shard : shards) text += (text.empty() ? "" : ",") + std::to_string(shard);
  return text;
}
}  // namespace

// The options write into `settings` when the command line is parsed, so it must outlive `app`'s
// parsing.
CLI::App* BatchReport::AddCommand(CLI::App& app, ReportSettings& settings) {
  CLI::App* command = app.add_subcommand("report", "Merge the JSON Lines records of batch runs (shards) into one report");
  command->add_option("JSONL", settings.inputs, "Records of batch runs (--jsonl OUT)");
  command->add_option("--list", settings.list, "The full file list: name the files that no record covers")
      ->option_text("LIST");
  command->add_flag("-0,--null", settings.nul, "The list is separated by NUL characters");
  // Zero is refused here because Run takes 0 to mean that no count was given.
  command->add_option("--shards", settings.shards, "The number of shards the list was split into (default: as recorded)")
      ->check(AtLeast(1));
  command->add_option("--resubmit", settings.resubmit,
                      "Print this command, with {shards} replaced by the shards whose results are missing");
  command->add_option("--slowest", settings.slowest, "Show this many of the slowest files (default 10)")
      ->check(AtLeast(0));
  return command;
}

ExitCode BatchReport::Run(const ReportSettings& settings, std::ostream& out) {
  if (settings.inputs.empty() && settings.list.empty()) throw HostFailure("give the JSONL files to merge, or --list LIST");
  std::vector<Entry> entries;
  std::unordered_map<std::string, std::string> seenAt;  // path -> "file line N"
  std::map<std::string, int> statuses;
  std::map<std::string, int> codes;
  // An explicit --shards wins. Otherwise the first record with a valid K/N shard sets the count
  // and later records leave it alone.
  int shards = settings.shards;
  for (const std::string& input : settings.inputs) {
    std::ifstream in(input, std::ios::binary);
    if (!in) throw HostFailure("cannot read " + input);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      const std::string where = input + " line " + std::to_string(number);
      BatchRecord record;
      // A line that doesn't parse or has no status costs a warning, not the merge; a half line
      // left by a stopped run ends up here.
      if (!BatchRecord::Parse(line, record) || !record.hasStatus) {
        ErrorStream::WriteLine("ebom: " + TerminalText(where) + " is not a batch record; skipped");
        continue;
      }
      Entry entry;
      entry.path = record.path;
      // emplace leaves an existing entry as it is, so on a duplicate `known.first->second` still
      // names the first place and the message can show both.
      auto known = seenAt.emplace(entry.path, where);
      if (!known.second)
        throw HostFailure("refusing to merge: " + TerminalText(entry.path) + " is recorded twice (" +
                          TerminalText(known.first->second) + ", " + TerminalText(where) + ")");
      entry.status = record.status;
      entry.seconds = record.seconds;
      entry.error = record.error;
      int k = 0;
      int n = 0;
      if (shards == 0 && !record.shard.empty() && BatchFileList::ParseShard(record.shard, k, n)) shards = n;
      for (const std::string& code : record.FindingCodes()) ++codes[code];
      ++statuses[entry.status];
      // The move comes last because the counters above still read the entry's status.
      entries.push_back(std::move(entry));
    }
  }

  std::vector<std::string> missing;
  // Paths are compared as exact text, so the list must spell them as the records do. Without a
  // list nothing counts as missing.
  if (!settings.list.empty())
    for (const std::string& path : BatchFileList::Read(settings.list, settings.nul))
      if (seenAt.count(path) == 0 && (missing.empty() || missing.back() != path)) missing.push_back(path);

  out << entries.size() << " files in " << settings.inputs.size() << " record file(s):";
  for (const char* status : {"ok", "problems", "failed", "timeout", "crashed"})
    out << " " << statuses[status] << " " << status << (status == std::string("crashed") ? "" : ",");
  out << "\n";
  if (!codes.empty()) {
    out << "findings by code:\n";
    for (const auto& code : codes) out << "  " << TerminalText(code.first) << ": " << code.second << "\n";
  }
  // Pointers avoid copying entries and stay valid because `entries` no longer grows.
  std::vector<const Entry*> slow;
  for (const Entry& entry : entries) slow.push_back(&entry);
  // Capped so that the sort's middle iterator stays in range: with 3 entries and the default of
  // 10, 3 are shown. Only that leading part is put in order.
  const std::size_t shown = std::min(slow.size(), static_cast<std::size_t>(settings.slowest));
  std::partial_sort(slow.begin(), slow.begin() + static_cast<std::ptrdiff_t>(shown), slow.end(),
                    [](const Entry* a, const Entry* b) { return a->seconds > b->seconds; });
  if (shown > 0) {
    out << "slowest:\n";
    for (std::size_t i = 0; i < shown; ++i) out << "  " << Seconds(slow[i]->seconds) << "  " << TerminalText(slow[i]->path) << "\n";
  }
  // The code only gets worse from here: problems raise it first, then a failure or a missing file
  // overrides that.
  ExitCode code = ExitCode::kOk;
  if (statuses["problems"] > 0) code = ExitCode::kProblemFound;
  bool failures = false;
  for (const Entry& entry : entries) {
    // Everything but these two statuses counts as a failure, including a status this program
    // doesn't know.
    if (entry.status == "ok" || entry.status == "problems") continue;
    if (!failures) out << "failures:\n";
    failures = true;
    const std::string error = WithoutPath(entry.error, entry.path);
    out << "  " << TerminalText(entry.status) << ": " << TerminalText(entry.path)
        << (error.empty() ? "" : ": " + TerminalText(error)) << "\n";
    code = ExitCode::kUsageOrInput;
  }
  if (!missing.empty()) {
    code = ExitCode::kUsageOrInput;
    out << "missing: " << missing.size() << " listed file(s) have no record:\n";
    for (const std::string& path : missing) out << "  " << TerminalText(path) << "\n";
    // With a count of 0 (unknown) or 1 there is no split, so no shard can be named.
    if (shards > 1) {
      std::set<int> lost;
      // BatchRun picks its files with this same function, so path and count lead back to the shard
      // that should have read the file. A wrong count would name the wrong shards.
      for (const std::string& path : missing) lost.insert(BatchFileList::ShardOf(path, shards));
      out << "shards without their results: " << JoinShards(lost) << " (of " << shards << ")\n";
      if (!settings.resubmit.empty()) {
        std::string command = settings.resubmit;
        // Replaces each occurrence; 8 is the length of "{shards}". The inserted text holds only
        // digits and commas, so the search comes to an end. With shards 2 and 5 lost, "run
        // {shards}" becomes "run 2,5".
        for (std::size_t at; (at = command.find("{shards}")) != std::string::npos;)
          command.replace(at, 8, JoinShards(lost));
        out << "resubmit: " << command << "\n";
      }
    }
  }
  return code;
}

}  // namespace ebomhost

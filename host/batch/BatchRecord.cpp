/*
 * Turns the record of one batch file into a line of JSON and back. Line writes fixed keys in
 * order, and Parse accepts whatever it finds as long as there is a path, using defaults for other
 * absent or mistyped values. Unknown numbers are negative in memory and null in the text.
 */
#include "host/batch/BatchRecord.h"

#include "host/output/SafeText.h"

namespace ebomhost {
namespace {
using Json = nlohmann::ordered_json;

// Answers `none` for an absent key, null or a number with a fraction part such as 3.0, so a null
// size reads back as -1.
long long NumberOr(const Json& record, const char* key, long long none) {
  auto found = record.find(key);
  return found != record.end() && found->is_number_integer() ? found->get<long long>() : none;
}

std::string TextOr(const Json& record, const char* key) {
  auto found = record.find(key);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}
}  // namespace

std::string BatchRecord::Line() const {
  // The ordered JSON type keeps insertion order, so the order of these assignments is the order in
  // the file.
  Json record;
  record["path"] = path;
  record["command"] = command;
  record["status"] = status;
  record["exitCode"] = exitCode;
  record["size"] = size >= 0 ? Json(size) : Json(nullptr);
  record["mtimeNs"] = mtimeNs >= 0 ? Json(mtimeNs) : Json(nullptr);
  // Rounds to microseconds by adding a half before the cut: 1.2345678 becomes 1234568 / 1e6 =
  // 1.234568.
  record["seconds"] = static_cast<double>(static_cast<long long>(seconds * 1e6 + 0.5)) / 1e6;
  record["peakBytes"] = peakBytes;
  if (!shard.empty()) record["shard"] = shard;
  record["summary"] = summary.is_object() ? summary : Json::object();
  record["findings"] = findings.is_array() ? findings : Json::array();
  if (!error.empty() || status == "failed") record["error"] = error;
  // No U+0085, U+2028 or U+2029 as they stand: a reader that splits lines on them would
  // cut the record.
  return JsonLineText(record.dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool BatchRecord::Parse(const std::string& line, BatchRecord& record) {
  // With exceptions turned off, broken text gives a discarded value, which is not an object and so
  // fails the next test. `record` is untouched in that case.
  const Json json = Json::parse(line, nullptr, false);
  if (!json.is_object() || !json.contains("path") || !json["path"].is_string()) return false;
  record = BatchRecord();
  record.path = json["path"].get<std::string>();
  record.command = TextOr(json, "command");
  // Tells a line without a status text from one whose status is an empty string; both leave
  // `status` empty.
  record.hasStatus = json.contains("status") && json["status"].is_string();
  record.status = TextOr(json, "status");
  record.exitCode = static_cast<int>(NumberOr(json, "exitCode", 0));
  record.size = NumberOr(json, "size", -1);
  record.mtimeNs = NumberOr(json, "mtimeNs", -1);
  if (json.contains("seconds") && json["seconds"].is_number()) record.seconds = json["seconds"].get<double>();
  record.peakBytes = NumberOr(json, "peakBytes", 0);
  record.shard = TextOr(json, "shard");
  if (json.contains("summary") && json["summary"].is_object()) record.summary = json["summary"];
  if (json.contains("findings") && json["findings"].is_array()) record.findings = json["findings"];
  record.error = TextOr(json, "error");
  return true;
}

// Findings without a text code are passed over, so the result can be shorter than `findings` and
// its indexes need not match.
std::vector<std::string> BatchRecord::FindingCodes() const {
  std::vector<std::string> codes;
  for (const Json& finding : findings)
    if (finding.is_object() && finding.contains("code") && finding["code"].is_string())
      codes.push_back(finding["code"].get<std::string>());
  return codes;
}

}  // namespace ebomhost

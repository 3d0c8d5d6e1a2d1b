/*
 * Holds one note per process: Begin empties it and switches keeping on, Summary and Findings fill
 * it, a later call replacing an earlier one, and Take hands it over.
 */
#include "host/BatchNote.h"

namespace ebomhost {
namespace {
bool g_active = false;
nlohmann::ordered_json g_note = nlohmann::ordered_json::object();
}  // namespace

void BatchNote::Summary(nlohmann::ordered_json summary) {
  if (g_active) g_note["summary"] = std::move(summary);
}

void BatchNote::Findings(nlohmann::ordered_json findings) {
  if (g_active) g_note["findings"] = std::move(findings);
}

void BatchNote::Begin() {
  g_active = true;
  g_note = nlohmann::ordered_json::object();
}

nlohmann::ordered_json BatchNote::Take() {
  nlohmann::ordered_json note = std::move(g_note);
  // A moved-from value need not be an object, so an empty one is put back.
  g_note = nlohmann::ordered_json::object();
  return note;
}

}  // namespace ebomhost

// The page's data writer on generated trees: the data is one JSON object, and nothing
// in it closes the script block it sits in, opens a comment or ends a line of script.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <sstream>

#include "FuzzSupport.h"
#include "FuzzTree.h"
#include "check/TORVEBOMCheck.h"
#include "host/html/HtmlJsonWriter.h"
#include "host/html/HtmlPageData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TORVEBOMAssemblyTree tree;
  fuzzsupport::BuildTree(data, size, tree, 2048);
  TORVEBOMCheckSettings check;
  check.eBomFile = fuzzsupport::ScratchFile("page.xml");
  check.keptMissing = true;
  const TORVEBOMCheckReport report = TORVEBOMCheck::Run(tree, check);
  ebomhost::HtmlPageSettings settings;
  settings.file = "page\xE2\x80\xA8</script>.xml";
  settings.made = "2026-01-01";
  std::ostringstream out;
  ebomhost::HtmlJsonWriter json(out);
  json.BeginObject();
  ebomhost::HtmlPageData::WriteMembers(tree, report, settings, json);
  json.EndObject();
  json.Flush();  // the writer holds its blocks until flushed
  const std::string text = out.str();
  if (!nlohmann::json::accept(text)) fuzzsupport::Finding("the page's data is no JSON", text.substr(0, 2000));
  for (const char* bad : {"<", ">", "\xE2\x80\xA8", "\xE2\x80\xA9"})
    if (text.find(bad) != std::string::npos) fuzzsupport::Finding(std::string("raw ") + bad + " in the page's data", "");
  return 0;
}

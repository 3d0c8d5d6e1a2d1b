/*
 * Reads a STEP file, or the same bytes in memory, into an assembly tree in two stages: the parser
 * fills a model, then BuildTree makes the tree from it. Both entry points reset the report first
 * and meet in Finish, which passes on either the parser's failure or the builder's result. Model
 * and failure live for the one call, so nothing is kept between reads.
 */
#include "plugins/step/TORVEBOMStepReader.h"

#include <new>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/step/internal/TORVEBOMStepParser.h"
#include "plugins/step/internal/TORVEBOMStepTreeBuilder.h"

namespace {
// `suffix` has to be in lower case, since only the letters of `text` are folded.
bool EndsWithIgnoringCase(const std::string& text, const char* suffix) {
  const std::string tail(suffix);
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != tail[i]) return false;
  }
  return true;
}

// Cuts at the last slash and the last dot: "a/b.c.stp" gives "b.c". A leading dot is kept, so
// ".step" does not become an empty name.
std::string Stem(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool Finish(bool parsed, stepmodel::Model& model, const stepmodel::ParseFailure& failure,
            const std::string& name, TORVEBOMAssemblyTree& tree, TORVEBOMStepReadReport& report) {
  if (!parsed) {
    report.error = failure.message;
    report.line = failure.line;
    // A failed parse leaves an empty tree, not what the caller had in it.
    tree.Clear();
    return false;
  }
  return stepmodel::BuildTree(model, name, tree, report);
}
}  // namespace

bool TORVEBOMStepReader::IsStepPath(const std::string& path) {
  return EndsWithIgnoringCase(path, ".stp") || EndsWithIgnoringCase(path, ".step");
}

bool TORVEBOMStepReader::Read(const std::string& path, TORVEBOMAssemblyTree& tree, TORVEBOMStepReadReport& report) {
  report = TORVEBOMStepReadReport{};
  try {
    stepmodel::Model model;
    stepmodel::ParseFailure failure;
    const bool parsed = stepmodel::Parse(path, model, failure);
    return Finish(parsed, model, failure, Stem(path), tree, report);
  } catch (const std::bad_alloc&) {
    tree.Clear();
    report.error = "out of memory";
    return false;
  }
}

// `name` is passed on as it is, without the cut that Read makes.
bool TORVEBOMStepReader::ReadBytes(const char* data, std::size_t size, const std::string& name,
                                   TORVEBOMAssemblyTree& tree, TORVEBOMStepReadReport& report) {
  report = TORVEBOMStepReadReport{};
  try {
    stepmodel::Model model;
    stepmodel::ParseFailure failure;
    const bool parsed = stepmodel::ParseBytes(data, size, model, failure);
    return Finish(parsed, model, failure, name, tree, report);
  } catch (const std::bad_alloc&) {
    tree.Clear();
    report.error = "out of memory";
    return false;
  }
}

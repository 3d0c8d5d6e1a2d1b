/*
 * Renders one finished comparison of two files as terminal text, JSON or delimited rows, without
 * changing it. The three writers take the same ChangeReport, which points to the comparison and,
 * for the JSON list of assemblies, to tree B; what they use must be set and outlive the call.
 * Sections that do not count are left out, and Tally gives the numbers per section on which Same
 * rests. Changed part quantities and roll-ups come from lists of their own beside the single
 * changes, so each writer handles them in separate steps.
 */
#include "host/output/ChangeReport.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bom/TORVEBOMBomDelimited.h"
#include "host/output/BomJson.h"
#include "host/output/SafeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace ebomhost {
namespace {
using Section = TORVEBOMBomSection;
using Compare = TORVEBOMBomCompare;

// Ten significant digits hide binary rounding, so 0.1 + 0.2 prints as 0.3. A negative zero
// compares equal to 0.0 and is replaced by it, which keeps "-0" out of the reports.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.10g", value == 0.0 ? 0.0 : value);
  return text;
}

// Only a gain needs its sign added: 2.5 gives "+2.5", -2.5 brings its own minus, and 0 stays "0".
std::string Signed(double value) { return (value > 0.0 ? "+" : "") + Number(value); }

std::string PartName(const TORVEBOMBomPartDelta& part) {
  return part.partNumber.empty() ? part.document : part.partNumber + " (" + part.document + ")";
}

// Assemblies of B with changes at or below them, in file order, but for those that
// only pass them on: an assembly whose changes all lie below one child assembly is
// left for that child, so a deep chain lists its root and where the changes are.
template <typename Visit>
void ChangedAssemblies(const ChangeReport& report, Visit visit) {
  const TORVEBOMAssemblyTree& tree = *report.treeB;
  // Indexed by the nodes of tree B. A node's number takes in its whole subtree, and both the
  // pruning and the comparison with a child rest on that.
  const std::vector<int>& below = report.comparison->below;
  auto count = [&below](int node) { return below[static_cast<std::size_t>(node)]; };
  for (TORVEBOMAssemblyWalker walk(tree); walk.Next();) {
    if (walk.GetStep() != TORVEBOMWalkStep::Enter) continue;
    const int node = walk.GetNode();
    if (count(node) == 0) {
      walk.SkipChildren();
      continue;
    }
    // A leaf is no assembly; its changes are in the numbers of the assemblies above it.
    if (tree.GetFirstChild(node) < 0) continue;
    // A child assembly with the same number holds all the changes of this node. In a chain root
    // (3), A (3), B (3) with the changes on B's leaves, A is passed over, B is listed for want of
    // a child assembly, and the root is listed in any case. One more change on A itself makes it 4
    // against B's 3, and A is listed too.
    bool passesOn = false;
    for (int child = tree.GetFirstChild(node); child >= 0 && !passesOn; child = tree.GetNextSibling(child))
      passesOn = tree.GetFirstChild(child) >= 0 && count(child) == count(node);
    if (!passesOn || node == tree.GetRoot()) visit(node, count(node));
  }
}
}  // namespace

std::array<int, kTORVEBOMBomSectionCount> ChangeReport::Tally() const {
  std::array<int, kTORVEBOMBomSectionCount> tally{};
  for (const TORVEBOMBomChange& change : comparison->changes) {
    const Section section = Compare::SectionOf(change.kind);
    if (Counts(section)) ++tally[static_cast<std::size_t>(section)];
  }
  // Assigned, not added: this section's number is that of the parts whose quantity differs,
  // whatever the loop has put there.
  if (Counts(Section::Quantity)) tally[static_cast<std::size_t>(Section::Quantity)] = static_cast<int>(comparison->quantities.size());
  return tally;
}

// Rests on the counted sections alone: if the only changes are renames and Renamed does not count,
// the files are the same. Roll-ups do not enter, since Tally does not look at them.
bool ChangeReport::Same() const {
  for (int count : Tally())
    if (count != 0) return false;
  return true;
}

void WriteChangeText(std::ostream& out, const ChangeReport& report) {
  const TORVEBOMBomComparison& result = *report.comparison;
  if (report.Same()) {  // as diff(1): nothing to say when they are the same, but the notes
    for (const std::string& note : result.notes) out << "Note: " << TerminalText(note) << '\n';
    return;
  }
  const auto tally = report.Tally();
  out << "A: " << TerminalText(report.a) << "\nB: " << TerminalText(report.b) << '\n';
  out << "Matched by: " << report.match << "; tolerance " << Number(report.tolerance) << " (A's length unit), "
      << Number(report.angleTolerance) << " rad\n";
  out << "Summary:";
  const char* separator = " ";
  for (int s = 0; s < kTORVEBOMBomSectionCount; ++s) {
    if (!report.counted[static_cast<std::size_t>(s)]) continue;
    out << separator << tally[static_cast<std::size_t>(s)] << ' '
        << Compare::SectionName(static_cast<Section>(s));
    separator = ", ";
  }
  // Without this list a section left out could not be told from one without changes, which the
  // summary shows with a 0.
  std::string ignored;
  for (int s = 0; s < kTORVEBOMBomSectionCount; ++s)
    if (!report.counted[static_cast<std::size_t>(s)]) ignored += (ignored.empty() ? "" : ", ") + std::string(Compare::SectionName(static_cast<Section>(s)));
  if (!ignored.empty()) out << "; not counted: " << ignored;
  out << '\n';
  for (const std::string& note : result.notes) out << "Note: " << TerminalText(note) << '\n';
  for (const std::string& finding : result.findings) out << "Quantities: " << TerminalText(finding) << '\n';

  // Collects a block before printing it, since the title carries the number of lines and an empty
  // block gets no title. The lines keep the order of result.changes, so a block of several
  // sections mixes them.
  auto lines = [&](const char* title, std::initializer_list<Section> sections) {
    std::vector<std::string> body;
    for (const TORVEBOMBomChange& change : result.changes) {
      const Section section = Compare::SectionOf(change.kind);
      for (Section wanted : sections)
        if (section == wanted && report.Counts(section)) body.push_back(TerminalText(TORVEBOMBomDiff::Describe(change)));
    }
    if (body.empty()) return;
    out << '\n' << title << " (" << body.size() << ")\n";
    for (const std::string& line : body) out << "  " << line << '\n';
  };
  lines("Added", {Section::Added});
  lines("Removed", {Section::Removed});
  // Taken from the list per part, not from the changes: a part going from 4 to 6 shows "4 -> 6",
  // its unit and "(+2)".
  if (report.Counts(Section::Quantity) && !result.quantities.empty()) {
    out << "\nQuantity changes (" << result.quantities.size() << ")\n";
    for (const TORVEBOMBomPartDelta& part : result.quantities)
      out << "  " << TerminalText(PartName(part)) << ": " << Number(part.a) << " -> " << Number(part.b) << ' '
          << TerminalText(part.uom) << " (" << Signed(part.b - part.a) << ")\n";
  }
  lines("Moved/re-placed", {Section::Moved, Section::Replaced, Section::Renamed});
  lines("Property changes", {Section::Property, Section::Document});
  // Roll-ups have no section, so Counts does not filter them; the early return above drops them
  // when no counted section changed.
  if (!result.sums.empty()) {
    out << "\nRoll-ups\n";
    for (const TORVEBOMBomSumDelta& sum : result.sums)
      out << "  " << TerminalText(sum.parameter) << ": " << Number(sum.a) << " -> " << Number(sum.b) << " ("
          << Signed(sum.b - sum.a) << ")\n";
  }
}

// The outer keys are written even when a list is empty or nothing changed, so a reader can count
// on the full shape.
void WriteChangeJson(std::ostream& out, const ChangeReport& report) {
  const TORVEBOMBomComparison& result = *report.comparison;
  const auto tally = report.Tally();
  out << "{\"a\":" << JsonString(report.a) << ",\"b\":" << JsonString(report.b) << ",\"compared\":\"structure\""
      << ",\"match\":" << JsonString(report.match) << ",\"tolerance\":" << Number(report.tolerance)
      << ",\"angleTolerance\":" << Number(report.angleTolerance) << ",\"same\":" << (report.Same() ? "true" : "false")
      << ",\n\"summary\":{";
  // A flag places the commas here and in the changes, because entries are skipped: with section 0
  // not counted, section 1 must still come without a comma.
  bool first = true;
  for (int s = 0; s < kTORVEBOMBomSectionCount; ++s) {
    if (!report.counted[static_cast<std::size_t>(s)]) continue;
    out << (first ? "" : ",") << JsonString(Compare::SectionName(static_cast<Section>(s))) << ':'
        << tally[static_cast<std::size_t>(s)];
    first = false;
  }
  out << "},\n\"notes\":[";
  for (std::size_t i = 0; i < result.notes.size(); ++i) out << (i == 0 ? "" : ",") << JsonString(result.notes[i]);
  out << "],\n\"findings\":[";
  for (std::size_t i = 0; i < result.findings.size(); ++i) out << (i == 0 ? "" : ",") << JsonString(result.findings[i]);
  out << "],\n\"changes\":[";
  first = true;
  for (const TORVEBOMBomChange& change : result.changes) {
    const Section section = Compare::SectionOf(change.kind);
    if (!report.Counts(section)) continue;
    out << (first ? "\n" : ",\n") << "{\"kind\":" << JsonString(TORVEBOMBomDiff::KindName(change.kind))
        << ",\"section\":" << JsonString(Compare::SectionName(section)) << ",\"path\":" << JsonString(change.path);
    // These two keys are left out when empty, while "before" and "after" are written for every
    // change.
    if (!change.fromPath.empty()) out << ",\"fromPath\":" << JsonString(change.fromPath);
    if (!change.detail.empty()) out << ",\"detail\":" << JsonString(change.detail);
    out << ",\"before\":";
    WriteJsonValue(out, change.before);
    out << ",\"after\":";
    WriteJsonValue(out, change.after);
    out << '}';
    first = false;
  }
  out << "],\n\"quantities\":[";
  if (report.Counts(Section::Quantity))
    for (std::size_t i = 0; i < result.quantities.size(); ++i) {
      const TORVEBOMBomPartDelta& part = result.quantities[i];
      out << (i == 0 ? "\n" : ",\n") << "{\"partNumber\":" << JsonString(part.partNumber)
          << ",\"document\":" << JsonString(part.document) << ",\"uom\":" << JsonString(part.uom)
          << ",\"a\":" << Number(part.a) << ",\"b\":" << Number(part.b) << ",\"delta\":" << Number(part.b - part.a) << '}';
    }
  out << "],\n\"sums\":[";
  for (std::size_t i = 0; i < result.sums.size(); ++i) {
    const TORVEBOMBomSumDelta& sum = result.sums[i];
    out << (i == 0 ? "" : ",") << "{\"parameter\":" << JsonString(sum.parameter) << ",\"a\":" << Number(sum.a)
        << ",\"b\":" << Number(sum.b) << ",\"delta\":" << Number(sum.b - sum.a) << '}';
  }
  out << "],\n\"assemblies\":[";
  first = true;
  ChangedAssemblies(report, [&](int node, int count) {
    out << (first ? "\n" : ",\n") << "{\"path\":" << JsonString(Compare::PathOf(*report.treeB, node))
        << ",\"changes\":" << count << '}';
    first = false;
  });
  out << "]}\n";
}

// Each row must fill the header's thirteen columns in their order, with empty values for those it
// does not use. Notes and findings get no row.
void WriteChangeDelimited(std::ostream& out, const ChangeReport& report, char separator) {
  TORVEBOMBomDelimitedFormat format;
  format.separator = separator;
  const char* const eol = separator == ',' ? "\r\n" : "\n";
  auto row = [&](const std::vector<TORVEBOMBomValue>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) out << (i == 0 ? "" : std::string(1, separator)) << TORVEBOMBomDelimited::Field(cells[i], format);
    out << eol;
  };
  out << "kind" << separator << "section" << separator << "path" << separator << "from" << separator << "detail"
      << separator << "before" << separator << "after" << separator << "part_number" << separator << "document"
      << separator << "uom" << separator << "quantity_a" << separator << "quantity_b" << separator << "delta" << eol;
  const TORVEBOMBomComparison& result = *report.comparison;
  for (const TORVEBOMBomChange& change : result.changes) {
    const Section section = Compare::SectionOf(change.kind);
    if (!report.Counts(section)) continue;
    // Alternative 0 is the unset value and stays an empty cell. Anything else becomes text, unlike
    // the quantities below, which reach Field as numbers.
    auto text = [](const TORVEBOMBomValue& value) -> TORVEBOMBomValue {
      return value.index() == 0 ? TORVEBOMBomValue() : TORVEBOMBomValue(TORVEBOMBomValueText(value));
    };
    row({std::string(TORVEBOMBomDiff::KindName(change.kind)), std::string(Compare::SectionName(section)), change.path, change.fromPath,
         change.detail, text(change.before), text(change.after), {}, {}, {}, {}, {}, {}});
  }
  if (report.Counts(Section::Quantity))
    for (const TORVEBOMBomPartDelta& part : result.quantities)
      row({std::string("quantity"), std::string("quantity"), {}, {}, {}, {}, {}, part.partNumber, part.document, part.uom, part.a, part.b,
           part.b - part.a});
  // A roll-up borrows columns: its parameter stands under "detail" and its sums under the
  // quantities, so 10 and 12 give 10, 12 and a delta of 2.
  for (const TORVEBOMBomSumDelta& sum : result.sums)
    row({std::string("sum"), std::string("roll-up"), {}, {}, sum.parameter, {}, {}, {}, {}, {}, sum.a, sum.b, sum.b - sum.a});
}

}  // namespace ebomhost

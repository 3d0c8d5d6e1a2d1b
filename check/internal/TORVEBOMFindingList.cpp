/*
 * Collects findings in the order they are made and hands them out sorted. Beside the findings runs
 * a list of small entries holding the sort key and the position of the finding, so sorting moves
 * entries and not texts. The Add functions for a file, node, reference or document fill in what
 * suits their subject and pass through Add, which sets the code and severity. Lists filled
 * separately can be joined with Append before Take is called.
 */
#include "check/internal/TORVEBOMFindingList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <tuple>

#include "check/TORVEBOMFindingCodes.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

TORVEBOMFindingList::TORVEBOMFindingList(const TORVEBOMAssemblyTree& tree, int maxPathComponents)
    : m_tree(tree), m_maxPathComponents(maxPathComponents) {}

// File findings share index 0, so among themselves they are ordered by code and then by when they
// were made.
void TORVEBOMFindingList::AddForFile(const char* code, std::string text) {
  TORVEBOMFinding finding;
  finding.text = std::move(text);
  Add(kFile, 0, code, std::move(finding));
}

void TORVEBOMFindingList::AddForNode(const char* code, int node, int document, std::string text) {
  TORVEBOMFinding finding;
  finding.path = Path(node);
  finding.node = node;
  finding.text = std::move(text);
  // A document index that yields null, such as -1, leaves the finding's document name empty and
  // its index at -1.
  if (const TORVEBOMAssemblyDocument* linked = m_tree.GetDocument(document)) {
    finding.document = linked->name.toUTF8();
    finding.documentIndex = document;
  }
  Add(kNode, node, code, std::move(finding));
}

void TORVEBOMFindingList::AddForReference(const char* code, int reference, std::string text) {
  TORVEBOMFinding finding;
  finding.referenceIndex = reference;
  finding.text = std::move(text);
  Add(kReference, reference, code, std::move(finding));
}

// `document` has to be a valid index, since the result of GetDocument is used without a test.
void TORVEBOMFindingList::AddForDocument(const char* code, int document, std::string text) {
  TORVEBOMFinding finding;
  finding.document = m_tree.GetDocument(document)->name.toUTF8();
  finding.documentIndex = document;
  finding.text = std::move(text);
  Add(kDocument, document, code, std::move(finding));
}

void TORVEBOMFindingList::Append(TORVEBOMFindingList&& other) {
  // Positions in `other` start at 0, so they are shifted by the number of findings already here:
  // with 3 present, its entry 0 becomes 3. The offset has to be read before findings are added.
  const std::size_t offset = m_findings.size();
  for (Entry entry : other.m_entries) {
    entry.sequence += offset;
    m_entries.push_back(entry);
  }
  for (TORVEBOMFinding& finding : other.m_findings) m_findings.push_back(std::move(finding));
  other.m_entries.clear();
  other.m_findings.clear();
}

std::string TORVEBOMFindingList::Path(int node) const { return m_tree.GetPath(node, m_maxPathComponents).toUTF8(); }

void TORVEBOMFindingList::Add(Group group, int index, const char* code, TORVEBOMFinding finding) {
  finding.code = code;
  const TORVEBOMFindingCode* entry = TORVEBOMFindFindingCode(finding.code);
  // Reports a programming error, as codes come from constants and not from the input.
  if (entry == nullptr) throw std::out_of_range("no finding code " + finding.code);
  // The table's order ranks one instance's findings.
  const int rank = static_cast<int>(entry - TORVEBOMFindingCodes().data());
  finding.severity = entry->severity;
  // The size before the push below is the index the finding will get, so these two lines have to
  // stay in this order.
  m_entries.push_back({group, index, rank, m_findings.size()});
  m_findings.push_back(std::move(finding));
}

std::vector<TORVEBOMFinding> TORVEBOMFindingList::Take() {
  // Group order is that of the enum: file, node, reference, document. The sequence is unique, so
  // no two entries tie and a plain sort gives a fixed order.
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.group, a.index, a.rank, a.sequence) < std::tie(b.group, b.index, b.rank, b.sequence);
  });
  std::vector<TORVEBOMFinding> sorted;
  sorted.reserve(m_findings.size());
  // An entry has a position of its own, so no finding is moved from twice.
  for (const Entry& entry : m_entries) sorted.push_back(std::move(m_findings[entry.sequence]));
  m_entries.clear();
  m_findings.clear();
  return sorted;
}

std::string TORVEBOMQuoted(const TORVString& text) { return "\"" + text.toUTF8() + "\""; }

std::string TORVEBOMNumber(double value) {
  // -0.0 compares equal to 0.0, so it ends here and is not printed as "-0".
  if (value == 0.0) return "0";
  char text[48];
  std::snprintf(text, sizeof text, std::fabs(value) < 1e15 ? "%.10g" : "%.10e", value);
  return text;
}

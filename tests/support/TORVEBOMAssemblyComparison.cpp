/*
 * Compares two assembly trees and returns their differences as lines of text, the first tree's
 * value before the second's. Run takes the unit, the documents, the references and then the nodes;
 * each step passes pairs of values to small helpers that call Report only when they differ. Report
 * holds the shared list of lines to its limit and counts the rest. Items are paired by position,
 * not by identifier, and a line names its item as the first tree knows it. Links between items are
 * compared as text keys rather than as raw indexes.
 */
#include "tests/support/TORVEBOMAssemblyComparison.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace {
using Text = std::basic_string<char, std::char_traits<char>, TORVAllocator<char>>;
using Tree = TORVEBOMAssemblyTree;

// Limits only the path that opens a line. NodeKey asks for the path without this limit, because
// there the path is what gets compared.
constexpr int kPathComponentsShown = 32;
// In the order of the twelve values of a node's transform, which CompareNode walks with the same
// index.
constexpr const char* kTransformNames[12] = {"V1", "V2", "V3", "V4", "V5", "V6", "V7", "V8", "V9", "T1", "T2", "T3"};
constexpr const char* kColorNames[4] = {"red", "green", "blue", "fourth colour value"};

// Lead byte first, then six bits in each following byte: U+20AC becomes E2 82 AC. Surrogates are
// not checked for here; Escaped filters them out before calling.
void AppendUtf8(Text& out, char32_t scalar) {
  if (scalar < 0x80) {
    out += static_cast<char>(scalar);
  } else if (scalar < 0x800) {
    out += static_cast<char>(0xC0 | (scalar >> 6));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  } else if (scalar < 0x10000) {
    out += static_cast<char>(0xE0 | (scalar >> 12));
    out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (scalar >> 18));
    out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (scalar & 0x3F));
  }
}

// The text as UTF-8 with control characters, backslashes and quotation marks escaped
// and lone surrogates shown as \uXXXX, so that a line never breaks or lies.
Text Escaped(const TORVString& text) {
  Text out;
  // The longest escape has six characters, which with the terminator fits in eight.
  char code[8];
  for (int i = 0; i < text.length(); ++i) {
    char16_t unit = text.charAt(i);
    char16_t next = text.charAt(i + 1);
    if (unit >= 0xD800 && unit < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
      // Joins a surrogate pair into one scalar: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. The extra step of i skips the low half, which would otherwise be shown again as a
      // lone surrogate.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (next - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(unit));
      out += code;
    } else if (unit < 0x20 || unit == 0x7F) {
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(unit));
      out += code;
    } else if (unit == u'"' || unit == u'\\') {
      out += '\\';
      out += static_cast<char>(unit);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

Text Quoted(const TORVString& text) { return Text("\"") + Escaped(text) + "\""; }

Text Number(double value) {
  char text[40];
  // Seventeen significant digits tell any two different doubles apart, so a reported pair does not
  // print as two equal numbers.
  std::snprintf(text, sizeof text, "%.17g", value);
  return Text(text);
}

Text Integer(long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld", value);
  return Text(text);
}

Text Flag(bool value) { return Text(value ? "true" : "false"); }

Text UnitName(TORVUnit unit) {
  TORVString name;
  // A unit without a name is shown by its number, so the line still tells the two apart.
  if (TORVUnitValue::GetUnitAsString(unit, name).IsSuccess()) return Escaped(name);
  return Text("unit ") + Integer(unit);
}

const char* KindName(TORVEBOMPropertySetKind kind) {
  return kind == TORVEBOMPropertySetKind::BIM ? "BIM property set " : "property set ";
}

// What a line is about; its text is made only when a line is written, so that equal
// trees cost no path building.
struct Subject {
  enum class Kind { Tree, Document, Reference, Node };
  Kind kind;
  // An index into the first tree; for Kind::Tree it is not read and is given as 0.
  int index;
};

class Comparer {
 public:
  // A negative tolerance becomes 0, and so does NaN, because NaN >= 0.0 is false.
  Comparer(const Tree& a, const Tree& b, double tolerance, int maxLines)
      : m_a(a), m_b(b), m_tolerance(tolerance >= 0.0 ? tolerance : 0.0), m_maxLines(maxLines) {}

  TORVEBOMDifferenceList Run() {
    try {
      CompareTree();
      // This line comes on top of the limit: with maxLines 10 and 13 differences the result has 11
      // lines, the last being "... and 3 more differences".
      if (m_omitted > 0)
        m_lines.push_back(ToString(Text("... and ") + Integer(m_omitted) + " more differences"));
    } catch (const std::bad_alloc&) {
      // The lines gathered so far are given up first, so that there is memory for the one short
      // message that replaces them.
      m_lines.clear();
      m_lines.shrink_to_fit();
      m_lines.push_back(TORVString(u"comparison stopped: out of memory"));
    }
    // Moves the list out, so a Comparer is good for a single run.
    return std::move(m_lines);
  }

 private:
  static TORVString ToString(const Text& text) { return TORVString(text.data(), text.size(), "UTF-8"); }

  // A limit of zero or less means no limit.
  bool Full() const { return m_maxLines > 0 && static_cast<long long>(m_lines.size()) >= m_maxLines; }

  void Report(const Subject& subject, const Text& context, const char* what, const Text& first,
              const Text& second) {
    // Tested before the line is built, so a difference past the limit costs no path or line text.
    // The comparison still runs to its end to get the count right.
    if (Full()) {
      ++m_omitted;
      return;
    }
    // The context is joined straight to the name of the field, so a context that is not empty must
    // end in a space. A full line reads: reference 2 "R": light representation name "a" != "b".
    m_lines.push_back(ToString(SubjectText(subject) + ": " + context + what + " " + first + " != " + second));
  }

  Text SubjectText(const Subject& subject) const {
    switch (subject.kind) {
      case Subject::Kind::Tree:
        return Text("tree");
      case Subject::Kind::Document:
        // The lookup is not checked for null; the callers pass only indexes below the smaller of
        // the two counts.
        return Text("document ") + Integer(subject.index) + " " + Quoted(m_a.GetDocument(subject.index)->name);
      case Subject::Kind::Reference:
        return Text("reference ") + Integer(subject.index) + " " +
               Quoted(m_a.GetReference(subject.index)->identifier);
      case Subject::Kind::Node:
        break;
    }
    return Text("node ") + Escaped(m_a.GetPath(subject.index, kPathComponentsShown));
  }

  bool SameNumber(double x, double y) const {
    // NaN matches only NaN. This has to come first, since a comparison with NaN is false and would
    // report two NaN values as different.
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
    if (x == y) return true;
    // Equal infinities have passed the line above. What is left differs, even under an infinite
    // tolerance.
    if (std::isinf(x) || std::isinf(y)) return false;
    // The tolerance is absolute and its bound is included: with 0.5, the values 1.0 and 1.5 are
    // the same, while 1.0 and 1.75 are not.
    return std::fabs(x - y) <= m_tolerance;
  }

  void Texts(const Subject& s, const Text& context, const char* what, const TORVString& x, const TORVString& y) {
    if (!x.equals(y)) Report(s, context, what, Quoted(x), Quoted(y));
  }
  void Flags(const Subject& s, const Text& context, const char* what, bool x, bool y) {
    if (x != y) Report(s, context, what, Flag(x), Flag(y));
  }
  void Integers(const Subject& s, const Text& context, const char* what, long long x, long long y) {
    if (x != y) Report(s, context, what, Integer(x), Integer(y));
  }
  void Numbers(const Subject& s, const Text& context, const char* what, double x, double y) {
    if (!SameNumber(x, y)) Report(s, context, what, Number(x), Number(y));
  }
  // Keys carry their own quotation marks and escapes, so they are printed as they are.
  void Keys(const Subject& s, const Text& context, const char* what, const Text& x, const Text& y) {
    if (x != y) Report(s, context, what, x, y);
  }

  // Names the target of an index by role and identifier, so a link to the same document matches
  // even when the two trees number it differently. An index that leads nowhere becomes text as
  // well and does not stop the comparison.
  static Text DocumentKey(const Tree& tree, int index) {
    if (index == Tree::kNone) return Text("none");
    const TORVEBOMAssemblyDocument* document = tree.GetDocument(index);
    if (document == nullptr) return Text("invalid document index ") + Integer(index);
    return Text(TORVEBOMDocumentRoleName(document->role)) + " document " + Quoted(document->identifier);
  }

  static Text ReferenceKey(const Tree& tree, int index) {
    if (index == Tree::kNone) return Text("none");
    const TORVEBOMAssemblyReference* reference = tree.GetReference(index);
    if (reference == nullptr) return Text("invalid reference index ") + Integer(index);
    return Text("reference ") + Quoted(reference->identifier);
  }

  // A node is known by its full path, so the definition nodes of two trees match when their paths
  // do, whatever their indexes are.
  static Text NodeKey(const Tree& tree, int index) {
    if (index == Tree::kNone) return Text("none");
    if (tree.GetNode(index) == nullptr) return Text("invalid node index ") + Integer(index);
    return Text("node ") + Escaped(tree.GetPath(index));
  }

  void CompareTree() {
    if (m_a.GetUnit() != m_b.GetUnit())
      Report({Subject::Kind::Tree, 0}, Text(), "unit", UnitName(m_a.GetUnit()), UnitName(m_b.GetUnit()));
    // The order matters once there is a limit: differences in documents and references use up
    // lines before the nodes get theirs.
    CompareDocuments();
    CompareReferences();
    CompareNodes();
  }

  void CompareDocuments() {
    // Only the part that both lists have is compared; surplus documents show up in the count line
    // alone. As pairing is by index, one document inserted at the front shifts the rest: A, B
    // against X, A, B compares A with X and B with A.
    int count = m_a.GetDocumentCount() < m_b.GetDocumentCount() ? m_a.GetDocumentCount() : m_b.GetDocumentCount();
    Integers({Subject::Kind::Tree, 0}, Text(), "document count", m_a.GetDocumentCount(), m_b.GetDocumentCount());
    const Text none;
    for (int i = 0; i < count; ++i) {
      const TORVEBOMAssemblyDocument& x = *m_a.GetDocument(i);
      const TORVEBOMAssemblyDocument& y = *m_b.GetDocument(i);
      Subject s{Subject::Kind::Document, i};
      Texts(s, none, "name", x.name, y.name);
      Texts(s, none, "type", x.type, y.type);
      Texts(s, none, "file path", x.filePath, y.filePath);
      Texts(s, none, "identifier", x.identifier, y.identifier);
      Texts(s, none, "source UUID", x.sourceUuid, y.sourceUuid);
      Flags(s, none, "missing", x.missing, y.missing);
      if (x.role != y.role)
        Report(s, none, "role", Text(TORVEBOMDocumentRoleName(x.role)), Text(TORVEBOMDocumentRoleName(y.role)));
      ComparePropertySets(s, x.propertySets, y.propertySets);
    }
  }

  void CompareRepresentation(const Subject& s, const char* kind, bool hasX, const TORVEBOMAssemblyRepresentation& x,
                             bool hasY, const TORVEBOMAssemblyRepresentation& y) {
    Text context = Text(kind) + " representation ";
    // One line reports a representation found on one side only; its fields are then skipped, as
    // they would differ for the same reason. When both sides lack it, nothing is compared.
    if (hasX != hasY) {
      Report(s, context, "present", Flag(hasX), Flag(hasY));
      return;
    }
    if (!hasX) return;
    Texts(s, context, "name", x.name, y.name);
    Texts(s, context, "identifier", x.identifier, y.identifier);
    Texts(s, context, "shape id", x.shapeId, y.shapeId);
    Texts(s, context, "shape type", x.shapeType, y.shapeType);
    Keys(s, context, "shape document", DocumentKey(m_a, x.shapeDocument), DocumentKey(m_b, y.shapeDocument));
  }

  void CompareReferences() {
    int count =
        m_a.GetReferenceCount() < m_b.GetReferenceCount() ? m_a.GetReferenceCount() : m_b.GetReferenceCount();
    Integers({Subject::Kind::Tree, 0}, Text(), "reference count", m_a.GetReferenceCount(), m_b.GetReferenceCount());
    const Text none;
    for (int i = 0; i < count; ++i) {
      const TORVEBOMAssemblyReference& x = *m_a.GetReference(i);
      const TORVEBOMAssemblyReference& y = *m_b.GetReference(i);
      Subject s{Subject::Kind::Reference, i};
      Texts(s, none, "name", x.name, y.name);
      Texts(s, none, "identifier", x.identifier, y.identifier);
      CompareRepresentation(s, "light", x.hasLight, x.light, y.hasLight, y.light);
      CompareRepresentation(s, "detailed", x.hasDetailed, x.detailed, y.hasDetailed, y.detailed);
      Keys(s, none, "definition node", NodeKey(m_a, x.definitionNode), NodeKey(m_b, y.definitionNode));
      Keys(s, none, "source document", DocumentKey(m_a, x.sourceDocument), DocumentKey(m_b, y.sourceDocument));
    }
  }

  void ComparePropertySets(const Subject& s, const TORVEBOMAssemblyPropertySets& x,
                           const TORVEBOMAssemblyPropertySets& y) {
    if (x.IsEmpty() && y.IsEmpty()) return;
    for (TORVEBOMPropertySetKind kind : {TORVEBOMPropertySetKind::Ordinary, TORVEBOMPropertySetKind::BIM}) {
      // Kept in a named variable because the helper takes a plain pointer, which must stay valid
      // during the call.
      Text countWhat = Text(KindName(kind)) + "count";
      Integers(s, Text(), countWhat.c_str(), x.GetCount(kind), y.GetCount(kind));
      int sets = x.GetCount(kind) < y.GetCount(kind) ? x.GetCount(kind) : y.GetCount(kind);
      for (int i = 0; i < sets; ++i) {
        const TORVEBOMAssemblyPropertySet& setX = *x.GetSet(kind, i);
        const TORVEBOMAssemblyPropertySet& setY = *y.GetSet(kind, i);
        // Contexts nest, each ending in a space, and use the first tree's names: property set 0
        // "Size" parameter 3 "Width" value "1" != "2".
        Text context = Text(KindName(kind)) + Integer(i) + " " + Quoted(setX.name) + " ";
        Texts(s, context, "name", setX.name, setY.name);
        Integers(s, context, "parameter count", static_cast<long long>(setX.params.size()),
                 static_cast<long long>(setY.params.size()));
        std::size_t params = setX.params.size() < setY.params.size() ? setX.params.size() : setY.params.size();
        for (std::size_t p = 0; p < params; ++p) {
          const TORVEBOMAssemblyParam& paramX = setX.params[p];
          const TORVEBOMAssemblyParam& paramY = setY.params[p];
          Text paramContext = context + "parameter " + Integer(static_cast<long long>(p)) + " " +
                              Quoted(paramX.name) + " ";
          Texts(s, paramContext, "name", paramX.name, paramY.name);
          Texts(s, paramContext, "value", paramX.value, paramY.value);
          Integers(s, paramContext, "value type", paramX.valueType, paramY.valueType);
        }
      }
    }
  }

  void CompareNode(int nodeX, int nodeY) {
    const TORVEBOMAssemblyNode& x = *m_a.GetNode(nodeX);
    const TORVEBOMAssemblyNode& y = *m_b.GetNode(nodeY);
    // The two indexes of a pair may differ, as nodes are paired by position; lines use the first
    // tree's.
    Subject s{Subject::Kind::Node, nodeX};
    const Text none;
    Texts(s, none, "name", x.name, y.name);
    Texts(s, none, "identifier", x.identifier, y.identifier);
    Texts(s, none, "configuration name", x.configName, y.configName);
    Texts(s, none, "RefLink id", x.refLinkId, y.refLinkId);
    for (int i = 0; i < 12; ++i) Numbers(s, none, kTransformNames[i], x.transform[i], y.transform[i]);
    Flags(s, none, "visible", x.visible, y.visible);
    Flags(s, none, "suppressed", x.suppressed, y.suppressed);
    Flags(s, none, "has colour", x.hasColor, y.hasColor);
    // When only one node has a colour, the flag line above has said so, and the values of the
    // other would mean nothing.
    if (x.hasColor && y.hasColor)
      for (int i = 0; i < 4; ++i) Numbers(s, none, kColorNames[i], x.rgba[i], y.rgba[i]);
    Integers(s, none, "layer", x.layer, y.layer);
    Keys(s, none, "document", DocumentKey(m_a, x.document), DocumentKey(m_b, y.document));
    Keys(s, none, "source document", DocumentKey(m_a, x.sourceDocument), DocumentKey(m_b, y.sourceDocument));
    Keys(s, none, "reference", ReferenceKey(m_a, x.reference), ReferenceKey(m_b, y.reference));
    ComparePropertySets(s, m_a.GetNodePropertySets(nodeX), m_b.GetNodePropertySets(nodeY));
    // The only sign of surplus children, since CompareNodes stops at the end of the shorter list.
    Integers(s, none, "child count", m_a.GetChildCount(nodeX), m_b.GetChildCount(nodeY));
  }

  // Pairs the nodes by position: the roots, then the i-th children of paired nodes,
  // depth first with one stack entry per level.
  void CompareNodes() {
    int rootX = m_a.GetRoot();
    int rootY = m_b.GetRoot();
    // Two trees without a root are equal here and give no line; when only one lacks it, there is a
    // single line and nothing to walk.
    if (rootX == Tree::kNone || rootY == Tree::kNone) {
      Flags({Subject::Kind::Tree, 0}, Text(), "root assembly present", rootX != Tree::kNone, rootY != Tree::kNone);
      return;
    }
    // An explicit stack, so a deep tree does not use up the call stack. Each entry is the current
    // pair of siblings on its level.
    TORVEBOMAssemblyVector<std::pair<int, int>> level;
    level.emplace_back(rootX, rootY);
    while (!level.empty()) {
      // A copy, because the emplace_back at the end of the loop may move the stack's storage.
      std::pair<int, int> pair = level.back();
      if (pair.first == Tree::kNone || pair.second == Tree::kNone) {
        level.pop_back();
        if (!level.empty()) {
          // The parents were compared before their children, so now they step on to their next
          // siblings. For a root with children P and Q, where P has a child K, the order is root,
          // P, K, Q.
          std::pair<int, int>& up = level.back();
          up = {m_a.GetNextSibling(up.first), m_b.GetNextSibling(up.second)};
        }
        continue;
      }
      CompareNode(pair.first, pair.second);
      // Pushed even when there are no children; the next round finds the pair without a node,
      // drops the level and moves the parents on.
      level.emplace_back(m_a.GetFirstChild(pair.first), m_b.GetFirstChild(pair.second));
    }
  }

  // Both trees are held by reference and must outlive the Comparer, as they do in Compare, where
  // it is a temporary.
  const Tree& m_a;
  const Tree& m_b;
  double m_tolerance;
  int m_maxLines;
  long long m_omitted = 0;
  TORVEBOMDifferenceList m_lines;
};
}  // namespace

TORVEBOMDifferenceList TORVEBOMAssemblyComparison::Compare(const TORVEBOMAssemblyTree& a,
                                                            const TORVEBOMAssemblyTree& b, double tolerance,
                                                            int maxLines) {
  return Comparer(a, b, tolerance, maxLines).Run();
}

TORVString TORVEBOMAssemblyComparison::Join(const TORVEBOMDifferenceList& lines) {
  TORVString text;
  for (const TORVString& line : lines) {
    text += line;
    // Every line gets a newline, the last one too: "a" and "b" give "a\nb\n", and an empty list
    // gives an empty text.
    text += TORVString(u'\n');
  }
  return text;
}

/*
 * Writes an assembly tree as a STEP product structure. Write first refuses a tree without a root
 * or with placements that STEP cannot carry, and then opens the file; StepFile numbers the
 * entities and streams them through Output, whose first error ends up in the report. Header and
 * contexts come first, then the leaf uses are counted, the documents' products written, and one
 * walk over the tree writes definitions, occurrences and placements. An assembly's representation
 * waits until the walk leaves it, so its id is used before its line appears. Values without a STEP
 * field go to records.
 */
#include "plugins/step/TORVEBOMStepWriter.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "plugins/assembly/TORVEBOMAssemblyText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"
#include "plugins/step/TORVEBOMStepPlacement.h"
#include "plugins/step/TORVEBOMStepRecord.h"
#include "plugins/step/TORVEBOMStepText.h"

namespace {
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;
using Id = std::uint64_t;

// The buffered bytes at which the text goes to the file: 1 MiB.
constexpr std::size_t kFlushAt = 1 << 20;
// How many refused instances a message names before it merely counts the rest.
constexpr int kNamedRefusals = 10;

// STEP wants a point in a real and a capital E, which to_chars does not promise: 1 becomes "1.",
// 1e-07 becomes "1.E-07" and 0.5 stays. The digits are the shortest that read back to the same
// value. A value that is not finite has no form here; instance placements have been through
// RefusedPlacements by then.
void AppendReal(std::string& out, double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  std::string text(buffer, result.ptr);
  const std::size_t e = text.find('e');
  std::string mantissa = e == std::string::npos ? text : text.substr(0, e);
  if (mantissa.find('.') == std::string::npos) mantissa += '.';
  out += mantissa;
  if (e != std::string::npos) {
    out += 'E';
    out.append(text, e + 1, std::string::npos);
  }
}

// The largest 64-bit id has twenty digits, so the buffer cannot be too short.
void AppendId(std::string& out, Id id) {
  out += '#';
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), id);
  out.append(buffer, result.ptr);
}

// What a reader takes for a document's source UUID when the file names none.
TORVString BaseName(const TORVString& path) {
  // Both separators count on any platform: "a\b/c.par" gives "c.par". Without a separator the
  // index stays -1 and the whole path is given back.
  int slash = -1;
  for (int i = 0; i < path.length(); ++i)
    if (path.charAt(i) == u'/' || path.charAt(i) == u'\\') slash = i;
  return path.substring(slash + 1);
}

const TORVString& Empty() {
  // Static, so that the reference stays valid after the call.
  static const TORVString empty;
  return empty;
}

// The file, buffered; the first failure is kept and ends the write.
class Output {
 public:
  // Opening truncates a file that is already there. When it fails, the error is set and Ok turns
  // false, which keeps Flush from using the null file.
  explicit Output(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")), m_path(path) {
    if (m_file == nullptr) m_error = "cannot write " + path + ": " + std::strerror(errno);
    // Leaves room for the line that crosses the threshold, so that the buffer seldom has to grow.
    m_buffer.reserve(kFlushAt + 4096);
  }
  // Closes what Close has not closed, as when an exception cuts the write short; Close sets the
  // pointer to null.
  ~Output() {
    if (m_file != nullptr) std::fclose(m_file);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  bool Ok() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }
  // The buffer itself, which callers append to. The reference stays good across a flush, since the
  // buffer is emptied and not replaced.
  std::string& Text() { return m_buffer; }
  void EndLine() {
    m_buffer += '\n';
    if (m_buffer.size() >= kFlushAt) Flush();
  }
  void Flush() {
    if (!Ok() || m_buffer.empty()) return;
    if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
      m_error = "cannot write " + m_path + ": " + std::strerror(errno);
    m_buffer.clear();
  }
  // fclose may report an error that fwrite did not, because the library's own buffer goes out
  // then, so success is known only after this call. An earlier error is kept over a later one.
  void Close() {
    Flush();
    if (m_file == nullptr) return;
    const bool failed = std::fclose(m_file) != 0;
    m_file = nullptr;
    if (failed && Ok()) m_error = "cannot write " + m_path + ": " + std::strerror(errno);
  }

 private:
  std::FILE* m_file;
  std::string m_path;
  std::string m_error;
  std::string m_buffer;
};

// The ids written so far for one document; 0 stands for not written yet.
struct DocumentState {
  Id product = 0;
  Id formation = 0;
  Id definition = 0;  // the document's own definition: leaves use it, it carries the file
  Id representation = 0;
  // The childless nodes that use the document. They are counted before the walk, since
  // DefinitionOf needs the number at the first assembly it meets.
  std::int32_t leafUses = 0;
};

// What an instance needs in order to refer to a product definition. `shape` stays 0 when a leaf
// shares its document's definition.
struct Definition {
  Id definition = 0;
  Id shape = 0;           // its PRODUCT_DEFINITION_SHAPE
  Id representation = 0;  // its SHAPE_REPRESENTATION, written on Leave for an assembly
};

// An assembly that the walk is inside of, stored at the index of its depth. Its children add their
// placements here, and these become items of its representation on Leave.
struct Level {
  Definition definition;
  TORVString name;
  TORVEBOMAssemblyVector<Id> placements;
};

class StepFile {
 public:
  // Keeps references to all three arguments, so they must outlive the object.
  StepFile(const Tree& tree, Output& out, const TORVEBOMStepWriteOptions& options)
      : m_tree(tree), m_out(out), m_options(options) {}

  // Ids are handed out from 1 without gaps, so the last one is also the count.
  Id Entities() const { return m_next - 1; }

  // The order matters: later entities use the ids of the contexts, and CountLeafUses sets up the
  // document table and the root document that Formation and WriteStructure rely on.
  void Write() {
    WriteHeader();
    WriteContext();
    CountLeafUses();
    // Every document's PRODUCT first, in the tree's order, which a reader keeps.
    for (int d = 0; d < m_tree.GetDocumentCount(); ++d) Formation(d);
    WriteStructure();
    // A document that no node used has no definition after the walk. It gets one here, so that its
    // file, property sets and record are written too.
    for (int d = 0; d < m_tree.GetDocumentCount(); ++d)
      if (m_documents[static_cast<std::size_t>(d)].definition == 0) DocumentDefinition(d);
    m_out.Text() += "ENDSEC;";
    m_out.EndLine();
    m_out.Text() += "END-ISO-10303-21;";
    m_out.EndLine();
  }

 private:
  Id NewId() { return m_next++; }
  // Starts an entity and leaves it open: the caller appends everything up to the last closing
  // parenthesis, which End writes with the semicolon. One entity has to be ended before the next
  // begins, since both go to the same buffer.
  std::string& Begin(Id id) {
    std::string& text = m_out.Text();
    AppendId(text, id);
    text += '=';
    return text;
  }
  void End() {
    m_out.Text() += ");";
    m_out.EndLine();
  }
  // Serves CARTESIAN_POINT and DIRECTION alike, as both take a name and a list of three reals.
  Id Point(const std::array<double, 3>& p, const char* type) {
    const Id id = NewId();
    std::string& text = Begin(id);
    text += type;
    text += "('',(";
    for (std::size_t i = 0; i < 3; ++i) {
      if (i > 0) text += ',';
      AppendReal(text, p[i]);
    }
    text += ')';
    End();
    return id;
  }
  // The three parts are written before this entity begins, because their lines cannot stand inside
  // it.
  Id Axes(const TORVEBOMStepAxes& axes) {
    const Id origin = Point(axes.origin, "CARTESIAN_POINT");
    const Id axis = Point(axes.axis, "DIRECTION");
    const Id reference = Point(axes.refDirection, "DIRECTION");
    const Id id = NewId();
    std::string& text = Begin(id);
    text += "AXIS2_PLACEMENT_3D('',";
    AppendId(text, origin);
    text += ',';
    AppendId(text, axis);
    text += ',';
    AppendId(text, reference);
    End();
    return id;
  }

  void WriteHeader() {
    std::string& text = m_out.Text();
    text += "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('product structure'),'2;1');\nFILE_NAME(";
    TORVEBOMStepText::AppendQuoted(text, m_options.fileName);
    text += ',';
    // The time comes from the options and no clock is read, so the caller decides what the header
    // says.
    TORVEBOMStepText::AppendQuoted(text, m_options.timeStamp);
    text += ",(''),(''),";
    TORVEBOMStepText::AppendQuoted(text, m_options.preprocessor);
    text += ",'TORVEBOMBase/ebom','');\nFILE_SCHEMA(('";
    text += m_options.schema == TORVEBOMStepSchema::AP214 ? "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }"
                                                          : "AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF { 1 0 10303 442 1 1 4 }";
    text += "'));\nENDSEC;\nDATA;";
    m_out.EndLine();
  }

  void WriteUnit() {
    // Metric units are SI units with a prefix; the metre has none, which STEP writes as `$`.
    static constexpr struct {
      TORVUnit unit;
      const char* prefix;
    } kSi[] = {{TORV_UNIT_MICROMETER, ".MICRO."}, {TORV_UNIT_MILLIMETER, ".MILLI."}, {TORV_UNIT_CENTIMETER, ".CENTI."},
               {TORV_UNIT_DECIMETER, ".DECI."},   {TORV_UNIT_METER, "$"},           {TORV_UNIT_KILOMETER, ".KILO."}};
    const TORVUnit unit = m_tree.GetUnit();
    for (const auto& si : kSi) {
      if (si.unit != unit) continue;
      m_length = NewId();
      // The parenthesis opened at the front belongs to the complex entity, and End closes it.
      Begin(m_length) += std::string("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(") + si.prefix + ",.METRE.)";
      End();
      return;
    }
    // Inch, foot, yard, mile: a unit converted from the millimetre.
    const Id millimetre = NewId();
    Begin(millimetre) += "(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.)";
    End();
    const Id measure = NewId();
    std::string& text = Begin(measure);
    text += "LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(";
    // The factor tells how many millimetres make one unit, 25.4 for an inch, and refers to the
    // millimetre written just before.
    AppendReal(text, TORVUnitValue::GetMillimetersPerUnit(unit));
    text += "),";
    AppendId(text, millimetre);
    End();
    const Id exponents = NewId();
    // Length to the power of one, the other six base quantities to the power of zero.
    Begin(exponents) += "DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.";
    End();
    TORVString name;
    TORVUnitValue::GetUnitAsString(unit, name);
    m_length = NewId();
    std::string& unitText = Begin(m_length);
    unitText += "(CONVERSION_BASED_UNIT(";
    TORVEBOMStepText::AppendQuoted(unitText, name);
    unitText += ',';
    AppendId(unitText, measure);
    unitText += ")LENGTH_UNIT()NAMED_UNIT(";
    AppendId(unitText, exponents);
    unitText += ")";
    End();
  }

  // Writes what the other entities share and keeps those ids in members. WriteUnit has to run
  // before the uncertainty and the geometry context, since both refer to m_length.
  void WriteContext() {
    const bool ap214 = m_options.schema == TORVEBOMStepSchema::AP214;
    const Id application = NewId();
    Begin(application) += ap214 ? "APPLICATION_CONTEXT('automotive design'" : "APPLICATION_CONTEXT('managed model based 3d engineering'";
    End();
    Begin(NewId()) += (ap214 ? std::string("APPLICATION_PROTOCOL_DEFINITION('international standard','automotive_design',2000,")
                             : std::string("APPLICATION_PROTOCOL_DEFINITION('international standard','ap242_managed_model_based_3d_engineering',2014,")) +
                      "#" + std::to_string(application);
    End();
    m_productContext = NewId();
    Begin(m_productContext) += "PRODUCT_CONTEXT('',#" + std::to_string(application) + ",'mechanical'";
    End();
    m_definitionContext = NewId();
    Begin(m_definitionContext) += "PRODUCT_DEFINITION_CONTEXT('part definition',#" + std::to_string(application) + ",'design'";
    End();
    WriteUnit();
    const Id angle = NewId();
    Begin(angle) += "(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.)";
    End();
    const Id solid = NewId();
    Begin(solid) += "(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT()";
    End();
    const Id uncertainty = NewId();
    Begin(uncertainty) += "UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#" + std::to_string(m_length) +
                          ",'distance_accuracy_value','confusion accuracy'";
    End();
    m_geometryContext = NewId();
    Begin(m_geometryContext) += "(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#" +
                                std::to_string(uncertainty) + "))GLOBAL_UNIT_ASSIGNED_CONTEXT((#" + std::to_string(m_length) +
                                ",#" + std::to_string(angle) + ",#" + std::to_string(solid) + "))REPRESENTATION_CONTEXT('','')";
    End();
    // One placement at the origin serves the whole file: it is the first item of the shape
    // representations and the starting side of the instances' transformations.
    m_origin = Axes(TORVEBOMStepAxes{});
    // Property values are text, so their context has neither a dimension nor units.
    m_propertyContext = NewId();
    Begin(m_propertyContext) += "REPRESENTATION_CONTEXT('',''";
    End();
  }

  // Also finds the root document, the first one with the role Root. That has to come before the
  // count, which asks DocumentOf and may fall back to it.
  void CountLeafUses() {
    m_documents.assign(static_cast<std::size_t>(m_tree.GetDocumentCount()), DocumentState{});
    m_rootDocument = Tree::kNone;
    for (int d = 0; d < m_tree.GetDocumentCount() && m_rootDocument == Tree::kNone; ++d)
      if (m_tree.GetDocument(d)->role == TORVEBOMDocumentRole::Root) m_rootDocument = d;
    for (int n = 0; n < m_tree.GetNodeCount(); ++n) {
      const int d = DocumentOf(n);
      if (d >= 0 && m_tree.GetChildCount(n) == 0) ++m_documents[static_cast<std::size_t>(d)].leafUses;
    }
  }

  // An index out of range counts as no document. The root node then falls back to the document
  // with the root role, if there is one; other nodes get kNone.
  int DocumentOf(int node) const {
    const int d = m_tree.GetNode(node)->document;
    if (d >= 0 && d < m_tree.GetDocumentCount()) return d;
    return node == m_tree.GetRoot() ? m_rootDocument : Tree::kNone;
  }

  // PRODUCT and PRODUCT_DEFINITION_FORMATION of a document, once.
  Id Formation(int d) {
    DocumentState& state = m_documents[static_cast<std::size_t>(d)];
    // Instances of one document share its product; without this test each call would write another
    // PRODUCT with the same identifier.
    if (state.formation != 0) return state.formation;
    const TORVEBOMAssemblyDocument& document = *m_tree.GetDocument(d);
    state.product = Product(document.identifier, document.name, document.type);
    state.formation = FormationOf(state.product);
    return state.formation;
  }
  Id Product(const TORVString& id, const TORVString& name, const TORVString& description) {
    const Id product = NewId();
    std::string& text = Begin(product);
    text += "PRODUCT(";
    TORVEBOMStepText::AppendQuoted(text, id);
    text += ',';
    TORVEBOMStepText::AppendQuoted(text, name);
    text += ',';
    TORVEBOMStepText::AppendQuoted(text, description);
    text += ",(";
    AppendId(text, m_productContext);
    text += ')';
    End();
    return product;
  }
  Id FormationOf(Id product) {
    const Id formation = NewId();
    Begin(formation) += "PRODUCT_DEFINITION_FORMATION('',''," + std::string("#") + std::to_string(product);
    End();
    return formation;
  }

  // A PRODUCT_DEFINITION with its shape; its SHAPE_REPRESENTATION is written now (a
  // part) or by the caller once its children are placed (an assembly).
  Definition NewDefinition(Id formation, const TORVString& name, bool representationNow) {
    Definition made;
    made.definition = NewId();
    std::string& text = Begin(made.definition);
    text += "PRODUCT_DEFINITION('design','',";
    AppendId(text, formation);
    text += ',';
    AppendId(text, m_definitionContext);
    End();
    made.shape = NewId();
    std::string& shape = Begin(made.shape);
    shape += "PRODUCT_DEFINITION_SHAPE('',''," ;
    AppendId(shape, made.definition);
    End();
    // The id is reserved even when the entity follows later, since a STEP file may refer to an
    // entity further down. A caller that passes false for `representationNow` has to write it in
    // the end.
    made.representation = NewId();
    if (representationNow) Representation(made.representation, name, nullptr);
    std::string& sdr = Begin(NewId());
    sdr += "SHAPE_DEFINITION_REPRESENTATION(";
    AppendId(sdr, made.shape);
    sdr += ',';
    AppendId(sdr, made.representation);
    End();
    return made;
  }
  // `placements` is null for a part, whose representation then holds the shared origin alone.
  void Representation(Id id, const TORVString& name, const TORVEBOMAssemblyVector<Id>* placements) {
    std::string& text = Begin(id);
    text += "SHAPE_REPRESENTATION(";
    TORVEBOMStepText::AppendQuoted(text, name);
    text += ",(";
    AppendId(text, m_origin);
    if (placements != nullptr)
      for (Id placement : *placements) {
        text += ',';
        AppendId(text, placement);
        // An assembly with many children makes one very long line, so the buffer is emptied within
        // it too; `text` still refers to the same buffer.
        if (text.size() >= kFlushAt) m_out.Flush();
      }
    text += "),";
    AppendId(text, m_geometryContext);
    End();
  }

  // The document's own definition with its file, its property sets and its record.
  Definition DocumentDefinition(int d, bool representationNow = true) {
    DocumentState& state = m_documents[static_cast<std::size_t>(d)];
    const TORVEBOMAssemblyDocument& document = *m_tree.GetDocument(d);
    Definition made = NewDefinition(Formation(d), document.name, representationNow);
    // Marks the document as done: later leaves share these ids, and Write makes no second
    // definition at the end.
    state.definition = made.definition;
    state.representation = made.representation;
    if (!document.filePath.isEmpty()) DocumentFile(document.filePath, made.definition);
    WritePropertySets(document.propertySets, made.definition);
    TORVEBOMStepRecord record;
    // A source UUID "bolt.par" with the path "parts/bolt.par" is not recorded, as the path already
    // gives it.
    if (document.sourceUuid != BaseName(document.filePath)) record.Add("SourceUuid", document.sourceUuid);
    if (document.missing) record.Add("Missing", TORVString(u"true"));
    if (document.role == TORVEBOMDocumentRole::Reference) record.Add("Role", TORVString(u"reference"));
    WriteRecord(record, made.definition);
    return made;
  }

  // A file takes four entities: its type, the file itself, the mark that it is digital and the
  // reference that ties it to the definition.
  void DocumentFile(const TORVString& path, Id definition) {
    const Id type = NewId();
    Begin(type) += "DOCUMENT_TYPE(''";
    End();
    const Id file = NewId();
    std::string& text = Begin(file);
    text += "DOCUMENT_FILE(";
    TORVEBOMStepText::AppendQuoted(text, path);
    text += ",'',$,";
    AppendId(text, type);
    text += ",'',$";
    End();
    Begin(NewId()) += "DOCUMENT_REPRESENTATION_TYPE('digital',#" + std::to_string(file);
    End();
    std::string& reference = Begin(NewId());
    reference += "APPLIED_DOCUMENT_REFERENCE(";
    AppendId(reference, file);
    reference += ",'',(";
    AppendId(reference, definition);
    reference += ')';
    End();
  }

  // One PROPERTY_DEFINITION per set on `target`: its name says the kind, its
  // description the value types, its representation the set's name and values.
  void WritePropertySets(const TORVEBOMAssemblyPropertySets& sets, Id target) {
    for (Kind kind : {Kind::Ordinary, Kind::BIM}) {
      for (int i = 0; i < sets.GetCount(kind); ++i) {
        const TORVEBOMAssemblyPropertySet& set = *sets.GetSet(kind, i);
        // The types stand in the order of the values: "1,3" gives type 1 to the first value and
        // type 3 to the second.
        std::string types;
        for (const TORVEBOMAssemblyParam& param : set.params) {
          if (!types.empty()) types += ',';
          types += std::to_string(param.valueType);
        }
        WriteProperty(kind == Kind::BIM ? TORVEBOMStepRecord::kBimSets : TORVEBOMStepRecord::kOrdinarySets, types,
                      set.name, set.params, target);
      }
    }
  }
  void WriteRecord(const TORVEBOMStepRecord& record, Id target) {
    // An empty record writes nothing, so callers can pass one without checking.
    if (record.params.empty()) return;
    WriteProperty(TORVEBOMStepRecord::kRecord, std::string(), TORVString(u"ebom record"), record.params, target);
  }
  // The items come first, then the representation that lists them, then the property on `target`,
  // and last the link between property and representation.
  void WriteProperty(const char* kind, const std::string& description, const TORVString& name,
                     const TORVEBOMAssemblyVector<TORVEBOMAssemblyParam>& params, Id target) {
    TORVEBOMAssemblyVector<Id> items;
    items.reserve(params.size());
    for (const TORVEBOMAssemblyParam& param : params) {
      const Id item = NewId();
      std::string& text = Begin(item);
      text += "DESCRIPTIVE_REPRESENTATION_ITEM(";
      TORVEBOMStepText::AppendQuoted(text, param.name);
      text += ',';
      TORVEBOMStepText::AppendQuoted(text, param.value);
      End();
      items.push_back(item);
    }
    const Id representation = NewId();
    std::string& text = Begin(representation);
    text += "REPRESENTATION(";
    TORVEBOMStepText::AppendQuoted(text, name);
    text += ",(";
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) text += ',';
      AppendId(text, items[i]);
    }
    text += "),";
    AppendId(text, m_propertyContext);
    End();
    const Id property = NewId();
    std::string& definition = Begin(property);
    definition += "PROPERTY_DEFINITION(";
    TORVEBOMStepText::AppendQuoted(definition, std::string(kind));
    definition += ',';
    TORVEBOMStepText::AppendQuoted(definition, description);
    definition += ',';
    AppendId(definition, target);
    End();
    std::string& link = Begin(NewId());
    link += "PROPERTY_DEFINITION_REPRESENTATION(";
    AppendId(link, property);
    link += ',';
    AppendId(link, representation);
    End();
  }

  // The definition that `node` stands for, written as it is first needed.
  Definition DefinitionOf(int node) {
    const int d = DocumentOf(node);
    const TORVEBOMAssemblyNode& values = *m_tree.GetNode(node);
    const bool assembly = m_tree.GetChildCount(node) > 0;
    if (d < 0) {
      // No document: a product of its own, which the record marks as none.
      const Id formation = FormationOf(Product(values.identifier, values.name, Empty()));
      Definition made = NewDefinition(formation, values.name, !assembly);
      TORVEBOMStepRecord record;
      record.Add("NoDocument", TORVString(u"true"));
      WriteRecord(record, made.definition);
      return made;
    }
    DocumentState& state = m_documents[static_cast<std::size_t>(d)];
    const TORVString& name = m_tree.GetDocument(d)->name;
    if (!assembly) {
      // The first leaf has the definition written and later ones share it. `shape` is left at 0,
      // which WriteRoot tests for.
      if (state.definition == 0) DocumentDefinition(d);
      Definition shared;
      shared.definition = state.definition;
      shared.representation = state.representation;
      return shared;
    }
    // An assembly document used by no part instance lends its own definition to its
    // first instance; every other instance of it has one of its own.
    if (state.definition == 0 && state.leafUses == 0) return DocumentDefinition(d, false);
    // Its own definition keeps this instance's children apart. With a shared one, two instances of
    // three children each would add six occurrences to the same assembly.
    return NewDefinition(Formation(d), name, false);
  }

  void WriteStructure() {
    TORVEBOMAssemblyVector<Level> levels;
    // An assembly is handled twice: on the way in its definition and occurrence are written, on
    // Leave its representation, once the children have added their placements. A part has nothing
    // left to do on Leave.
    for (TORVEBOMAssemblyWalker walk(m_tree); walk.Next();) {
      const int node = walk.GetNode();
      const std::size_t depth = static_cast<std::size_t>(walk.GetDepth());
      const bool assembly = m_tree.GetChildCount(node) > 0;
      if (walk.GetStep() == TORVEBOMWalkStep::Leave) {
        if (assembly) {
          Level& level = levels[depth];
          Representation(level.definition.representation, level.name, &level.placements);
          // The next assembly at this depth reuses the entry and must not inherit these
          // placements.
          level.placements.clear();
          level.placements.shrink_to_fit();
        }
        continue;
      }
      Definition definition = DefinitionOf(node);
      if (depth == 0)
        WriteRoot(node, definition);
      else
        WriteInstance(node, levels[depth - 1], definition);
      if (assembly) {
        // Grown after WriteInstance has returned, because growing may move the parent's entry that
        // it was given by reference.
        if (levels.size() <= depth) levels.resize(depth + 1);
        Level& level = levels[depth];
        level.definition = definition;
        const int d = DocumentOf(node);
        level.name = d >= 0 ? m_tree.GetDocument(d)->name : m_tree.GetNode(node)->name;
      }
      // A failed write ends the walk here; the error stays in m_out for the caller.
      if (!m_out.Ok()) return;
    }
  }

  void WriteRoot(int node, const Definition& definition) {
    const TORVEBOMAssemblyNode& values = *m_tree.GetNode(node);
    TORVEBOMStepRecord record;
    const int d = DocumentOf(node);
    // Tells a root that names its document from one that got it through the document's role.
    if (d >= 0 && values.document >= 0) record.Add("DocumentLinked", TORVString(u"true"));
    record.Add("Identifier", values.identifier);
    // The PRODUCT already carries the document's name, so the root's own is recorded when it
    // differs or when there is no document.
    if (d < 0 || values.name != m_tree.GetDocument(d)->name) record.Add("Name", values.name);
    AddNodeValues(values, record);
    // The twelve values go out as text and not as an axis placement, so a root may have one that
    // would be refused for an instance.
    if (values.transform != TORVEBOMIdentityTransform()) record.Add("Transform", TORVEBOMStepRecord::Numbers(values.transform));
    // The root has no occurrence: what belongs to it goes to its definition's shape.
    Id target = definition.shape;
    // A childless root with a document comes from the shared branch of DefinitionOf without a
    // shape. It gets one here for its property sets and record to refer to.
    if (target == 0) {
      target = NewId();
      std::string& text = Begin(target);
      text += "PRODUCT_DEFINITION_SHAPE('ebom root',''," ;
      AppendId(text, definition.definition);
      End();
    }
    WritePropertySets(m_tree.GetNodePropertySets(node), target);
    WriteRecord(record, target);
  }

  static void AddNodeValues(const TORVEBOMAssemblyNode& values, TORVEBOMStepRecord& record) {
    if (!values.configName.isEmpty()) record.Add("ConfigName", values.configName);
    if (!values.refLinkId.isEmpty()) record.Add("RefLinkId", values.refLinkId);
    AddIdentity(values, record);
  }
  // The instance's identity as its file gave it.
  static void AddIdentity(const TORVEBOMAssemblyNode& values, TORVEBOMStepRecord& record) {
    if (!values.pid.isEmpty()) record.Add("PID", values.pid);
    if (!values.pname.isEmpty()) record.Add("PName", values.pname);
    if (!values.guid.isEmpty()) record.Add("GUID", values.guid);
  }

  // Writes one use of `definition` under `parent`: the occurrence, its shape, the placement and
  // the relationship that joins them, then the instance's property sets and record. The parent's
  // ids must exist by now, which holds because the walk enters a parent before its children.
  void WriteInstance(int node, Level& parent, const Definition& definition) {
    const TORVEBOMAssemblyNode& values = *m_tree.GetNode(node);
    const Id occurrence = NewId();
    std::string& text = Begin(occurrence);
    text += "NEXT_ASSEMBLY_USAGE_OCCURRENCE(";
    TORVEBOMStepText::AppendQuoted(text, values.identifier);
    text += ',';
    TORVEBOMStepText::AppendQuoted(text, values.name);
    text += ",'',";
    AppendId(text, parent.definition.definition);
    text += ',';
    AppendId(text, definition.definition);
    text += ",$";
    End();
    const Id shape = NewId();
    std::string& shapeText = Begin(shape);
    shapeText += "PRODUCT_DEFINITION_SHAPE('Placement','Placement of an item',";
    AppendId(shapeText, occurrence);
    End();
    // An instance the file gave no Position is placed where its parent is; its record says so.
    const Id placement = Axes(values.hasPosition ? TORVEBOMStepPlacement::ToAxes(values.transform) : TORVEBOMStepAxes{});
    // The placement also has to be an item of the parent's representation, which is written from
    // this list on Leave.
    parent.placements.push_back(placement);
    const Id transformation = NewId();
    // Carries the shared origin, an item of the child's representation, to the placement in the
    // parent's.
    Begin(transformation) += "ITEM_DEFINED_TRANSFORMATION('','',#" + std::to_string(m_origin) + ",#" +
                             std::to_string(placement);
    End();
    const Id relationship = NewId();
    // The child's representation stands first and the parent's second, in step with the origin and
    // the placement in the transformation. Swapping one pair alone would turn the placement round.
    Begin(relationship) += "(REPRESENTATION_RELATIONSHIP('',''," + std::string("#") +
                           std::to_string(definition.representation) + ",#" +
                           std::to_string(parent.definition.representation) +
                           ")REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#" + std::to_string(transformation) +
                           ")SHAPE_REPRESENTATION_RELATIONSHIP()";
    End();
    Begin(NewId()) += "CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#" + std::to_string(relationship) + ",#" +
                      std::to_string(shape);
    End();
    WritePropertySets(m_tree.GetNodePropertySets(node), occurrence);
    TORVEBOMStepRecord record;
    if (!values.configName.isEmpty()) record.Add("ConfigName", values.configName);
    // A reader takes the document's identifier for the RefLink id: only another one is written.
    const int d = DocumentOf(node);
    // An empty RefLink id on an instance whose document has an identifier is written as well,
    // because a reader would otherwise fill in that identifier.
    if (values.refLinkId != (d >= 0 ? m_tree.GetDocument(d)->identifier : Empty())) record.Add("RefLinkId", values.refLinkId);
    AddIdentity(values, record);
    // Without this mark the default axes written above could not be told from a real placement at
    // the parent's origin.
    if (!values.hasPosition) record.Add("NoPosition", TORVString(u"true"));
    // Why the reading found the component missing, as it found it.
    if (const char* missing = TORVEBOMInstanceMissingText(values.missing)) record.Add("Missing", TORVString(missing));
    WriteRecord(record, occurrence);
  }

  const Tree& m_tree;
  Output& m_out;
  const TORVEBOMStepWriteOptions& m_options;
  // Starts at 1, which leaves 0 free to mean that an entity is not written.
  Id m_next = 1;
  Id m_productContext = 0;
  Id m_definitionContext = 0;
  Id m_length = 0;
  Id m_geometryContext = 0;
  Id m_propertyContext = 0;
  Id m_origin = 0;
  int m_rootDocument = Tree::kNone;
  // Indexed by document. CountLeafUses sets its size before any entry is used, so references to
  // entries stay valid through the structure's writing.
  TORVEBOMAssemblyVector<DocumentState> m_documents;
};

// One line for stderr: what the tree holds that the product structure leaves out.
std::string LostLine(const Tree& tree) {
  long hidden = 0, suppressed = 0, layers = 0, colours = 0;
  for (int n = 0; n < tree.GetNodeCount(); ++n) {
    const TORVEBOMAssemblyNode& node = *tree.GetNode(n);
    hidden += node.visible ? 0 : 1;
    suppressed += node.suppressed ? 1 : 0;
    layers += node.layer >= 0 ? 1 : 0;
    colours += node.hasColor ? 1 : 0;
  }
  std::string parts;
  // Counts of zero are left out: two hidden instances and one layer give "2 hidden instances, 1
  // layer".
  auto add = [&](long count, const char* what) {
    if (count == 0) return;
    if (!parts.empty()) parts += ", ";
    parts += std::to_string(count) + " " + what;
  };
  add(hidden, hidden == 1 ? "hidden instance" : "hidden instances");
  add(suppressed, suppressed == 1 ? "suppressed instance" : "suppressed instances");
  add(layers, layers == 1 ? "layer" : "layers");
  add(colours, colours == 1 ? "colour" : "colours");
  add(tree.GetReferenceCount(), tree.GetReferenceCount() == 1 ? "reference with its shapes" : "references with their shapes");
  // Nothing is left out of the file, so the line stays empty.
  if (parts.empty()) return parts;
  return "STEP's product structure cannot carry " + parts + "; they are not written";
}
}  // namespace

// Goes through the whole tree even after ten instances are named, so that the count is right:
// twelve refusals name ten and add ", and 2 more". An empty answer means that no placement stands
// in the way of writing.
std::string TORVEBOMStepWriter::RefusedPlacements(const TORVEBOMAssemblyTree& tree) {
  std::string named;
  int count = 0;
  for (int n = 0; n < tree.GetNodeCount(); ++n) {
    if (n == tree.GetRoot()) continue;  // the root's placement goes to its record
    if (!tree.GetNode(n)->hasPosition) continue;  // no placement of its own: a record says so
    const char* code = TORVEBOMStepPlacement::Refusal(tree.GetNode(n)->transform);
    if (code == nullptr) continue;
    if (++count <= kNamedRefusals) {
      if (!named.empty()) named += ", ";
      TORVEBOMAssemblyAppendUtf8(named, tree.GetPath(n, 4));
      named += std::string(" (") + code + ")";
    }
  }
  if (count == 0) return std::string();
  std::string line = "STEP cannot carry the placement" + std::string(count == 1 ? "" : "s") + " of " +
                     std::to_string(count) + (count == 1 ? " instance: " : " instances: ") + named;
  if (count > kNamedRefusals) line += ", and " + std::to_string(count - kNamedRefusals) + " more";
  return line + " (see ebom check)";
}

bool TORVEBOMStepWriter::Write(const TORVEBOMAssemblyTree& tree, const std::string& path,
                               const TORVEBOMStepWriteOptions& options, TORVEBOMStepWriteReport& report) {
  report = TORVEBOMStepWriteReport{};
  if (tree.GetRoot() == Tree::kNone) {
    report.error = "the tree has no root assembly";
    return false;
  }
  // Checked before the file is opened, since opening would truncate one that is already there.
  report.error = RefusedPlacements(tree);
  if (!report.error.empty()) return false;
  Output out(path);
  if (out.Ok()) {
    StepFile file(tree, out, options);
    file.Write();
    report.entities = file.Entities();
  }
  // Closed before the error is read, because the last buffered bytes go out here and may still
  // fail.
  out.Close();
  report.error = out.Error();
  if (!report.error.empty()) return false;
  // Told after a successful write: what is left out is a notice to the user and not an error.
  report.lost = LostLine(tree);
  return true;
}

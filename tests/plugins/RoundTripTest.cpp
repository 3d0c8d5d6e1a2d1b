// E-BOM -> tree -> E-BOM over every bundled example and every reader fixture that
// reads without error: writing is stable (convert of convert gives the same bytes)
// and nothing the writer can write is lost (the tree read back equals the tree read
// from the original, in the forms the writer writes).
#include "PluginTestSupport.h"
#include "tests/support/TORVEBOMAssemblyComparison.h"

namespace {

using namespace plugintest;
using Tree = TORVEBOMAssemblyTree;
using Kind = TORVEBOMPropertySetKind;

// Units 1 to 31 other than tab, line feed and carriage return become "_".
TORVString WrittenText(const TORVString& text) {
  TORVString written = text;
  for (char16_t unit = 1; unit < 32; ++unit)
    if (unit != 9 && unit != 10 && unit != 13) written = written.replace(unit, u'_');
  return written;
}

void NormaliseSets(TORVEBOMAssemblyPropertySets& sets) {
  TORVEBOMAssemblyPropertySets written;
  for (Kind kind : {Kind::Ordinary, Kind::BIM}) {
    for (int i = 0; i < sets.GetCount(kind); ++i) {
      const TORVEBOMAssemblyPropertySet& set = *sets.GetSet(kind, i);
      int index = written.AddSet(kind, WrittenText(set.name));
      for (TORVEBOMAssemblyParam param : set.params) {
        // Only the codes 1 to 5 are written; any other is written as 1.
        if (param.valueType < 1 || param.valueType > 5) param.valueType = 1;
        // Yes/no values are written as YES or NO, reals with a decimal point.
        if (param.valueType == 4)
          param.value = param.value.equalsIgnoreCase(TORVString(u"true")) ||
                                param.value.equalsIgnoreCase(TORVString(u"YES"))
                            ? TORVString(u"YES")
                            : TORVString(u"NO");
        if (param.valueType == 3) param.value = param.value.replace(u',', u'.');
        param.name = WrittenText(param.name);
        param.value = WrittenText(param.value);
        written.AddParam(kind, index, param);
      }
    }
  }
  sets = written;
}

// The tree as the writer's vocabulary can carry it. Besides the texts above: the
// type and source UUID of a document are written from its file path (the root's
// type is always "Assembly" and its identifier its path; it shares its name with the
// root node), a shape's type from its shape id, and a transparency as two hex
// digits, for which a fourth colour value outside 0 ... 1 counts as opaque. A
// reference's source document is no value of the file: the link pass sets it from
// the children that link to the reference, so one that only dropped children gave
// cannot come back.
Tree AsWritten(const Tree& read) {
  Tree tree = read;
  std::vector<bool> linked(static_cast<std::size_t>(tree.GetReferenceCount()), false);
  for (int i = 0; i < tree.GetNodeCount(); ++i)
    if (tree.GetReference(tree.GetNode(i)->reference) != nullptr)
      linked[static_cast<std::size_t>(tree.GetNode(i)->reference)] = true;
  for (int i = 0; i < tree.GetReferenceCount(); ++i)
    if (!linked[static_cast<std::size_t>(i)]) tree.GetReference(i)->sourceDocument = Tree::kNone;
  for (int i = 0; i < tree.GetDocumentCount(); ++i) {
    TORVEBOMAssemblyDocument& document = *tree.GetDocument(i);
    TORVFilePath path(document.filePath);
    document.type = path.GetLastExtension();
    document.sourceUuid = path.GetName();
    if (document.role == TORVEBOMDocumentRole::Root) {
      document.type = TORVString(u"Assembly");
      document.identifier = document.filePath;
      if (tree.GetRoot() != Tree::kNone) document.name = tree.GetNode(tree.GetRoot())->name;
    }
    document.name = WrittenText(document.name);
    document.identifier = WrittenText(document.identifier);
    document.filePath = WrittenText(document.filePath);
    NormaliseSets(document.propertySets);
  }
  for (int i = 0; i < tree.GetReferenceCount(); ++i) {
    TORVEBOMAssemblyReference& reference = *tree.GetReference(i);
    for (TORVEBOMAssemblyRepresentation* rep : {&reference.light, &reference.detailed})
      rep->shapeType = TORVFilePath(rep->shapeId).GetLastExtension();
  }
  for (int i = 0; i < tree.GetNodeCount(); ++i) {
    TORVEBOMAssemblyNode& node = *tree.GetNode(i);
    if (node.hasColor && !(node.rgba[3] >= 0.0 && node.rgba[3] <= 1.0)) node.rgba[3] = 1.0;
    node.name = WrittenText(node.name);
    node.identifier = WrittenText(node.identifier);
    node.configName = WrittenText(node.configName);
    node.refLinkId = WrittenText(node.refLinkId);
    if (TORVEBOMAssemblyPropertySets* sets = tree.EditNodePropertySets(i)) NormaliseSets(*sets);
  }
  return tree;
}

struct Sample {
  const char* folder;  // copied whole, so that the document files resolve as beside the original
  const char* file;
};

const Sample kSamples[] = {
    {TORVEBOM_TEST_DATA "/../../examples/bracket", "bracket.xml"},
    {TORVEBOM_TEST_DATA "/../../examples/machine", "machine.xml"},
    {TORVEBOM_TEST_DATA "/../../examples/building", "building.xml"},
    {TORVEBOM_TEST_DATA "/reader", "complete_model.xml"},
    {TORVEBOM_TEST_DATA "/reader", "child_visibility_cases.xml"},
    {TORVEBOM_TEST_DATA "/reader", "colour_without_hash.xml"},
    {TORVEBOM_TEST_DATA "/reader", "external_entity.xml"},
    {TORVEBOM_TEST_DATA "/reader", "layer_zero.xml"},
    {TORVEBOM_TEST_DATA "/reader", "lower_case_child.xml"},
    {TORVEBOM_TEST_DATA "/reader", "number_overflow.xml"},
    {TORVEBOM_TEST_DATA "/reader", "param_value_type_bad.xml"},
    {TORVEBOM_TEST_DATA "/reader", "param_value_types.xml"},
    {TORVEBOM_TEST_DATA "/reader", "position_partial.xml"},
    {TORVEBOM_TEST_DATA "/reader", "root_with_position.xml"},
    {TORVEBOM_TEST_DATA "/reader", "root_without_position.xml"},
    {TORVEBOM_TEST_DATA "/reader", "two_units.xml"},
    {TORVEBOM_TEST_DATA "/reader", "unit_names.xml"},
    {TORVEBOM_TEST_DATA "/reader", "unit_on_second_line.xml"},
    {TORVEBOM_TEST_DATA "/plugins", "tree_built_in_code.xml"},
};

class RoundTrip : public ::testing::TestWithParam<std::tuple<Sample, bool>> {};

// Transforms are written with fifteen decimals; the double read back is within this.
constexpr double kPrintedPrecision = 1e-15;

TEST_P(RoundTrip, WritesStablyAndLosesNothingTheWriterCanWrite) {
  const Sample& sample = std::get<0>(GetParam());
  const bool keepMissing = std::get<1>(GetParam());
  ScratchFolder scratch;
  std::filesystem::copy(sample.folder, scratch.Path(), std::filesystem::copy_options::recursive);
  const std::string original = scratch / sample.file;
  const std::string once = scratch / "converted_once.xml";
  const std::string twice = scratch / "converted_twice.xml";

  Tree read;
  TORVResult loaded;
  ASSERT_EQ(ReadTree(original, keepMissing, read, &loaded).GetCode(), TORV_S_OK);
  ASSERT_EQ(loaded.GetCode(), TORV_S_OK);
  ASSERT_EQ(WriteTree(read, once).GetCode(), TORV_S_OK);
  Tree readOnce;
  ASSERT_EQ(ReadTree(once, keepMissing, readOnce, &loaded).GetCode(), TORV_S_OK);
  ASSERT_EQ(loaded.GetCode(), TORV_S_OK);
  ASSERT_EQ(WriteTree(readOnce, twice).GetCode(), TORV_S_OK);

  EXPECT_EQ(ReadBytes(once), ReadBytes(twice));
  EXPECT_EQ(Utf8(TORVEBOMAssemblyComparison::Join(
                TORVEBOMAssemblyComparison::Compare(AsWritten(read), readOnce, kPrintedPrecision))),
            "");
}

std::string SampleName(const ::testing::TestParamInfo<std::tuple<Sample, bool>>& info) {
  std::string name = std::get<0>(info.param).file;
  name = name.substr(0, name.find('.'));
  return name + (std::get<1>(info.param) ? "_keeping_missing" : "");
}

INSTANTIATE_TEST_SUITE_P(Files, RoundTrip, ::testing::Combine(::testing::ValuesIn(kSamples), ::testing::Bool()),
                         SampleName);

// The examples are written in the writer's own form: converting them changes no byte
// (the machine keeps its missing components only with the option).
TEST(RoundTripExamples, ConvertingAnExampleGivesItsBytesBack) {
  const Sample examples[] = {kSamples[0], kSamples[1], kSamples[2]};
  for (const Sample& example : examples) {
    ScratchFolder scratch;
    std::filesystem::copy(example.folder, scratch.Path(), std::filesystem::copy_options::recursive);
    Tree tree;
    ASSERT_EQ(ReadTree(scratch / example.file, true, tree).GetCode(), TORV_S_OK);
    ASSERT_EQ(WriteTree(tree, scratch / "converted.xml").GetCode(), TORV_S_OK);
    EXPECT_EQ(ReadBytes(scratch / "converted.xml"), ReadBytes(scratch / example.file)) << example.file;
  }
}

}  // namespace

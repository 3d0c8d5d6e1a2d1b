// The data blocks of the writer: occurrences, features, external links and references
// data.
#include "WriterTestSupport.h"

namespace writertest {
namespace {

// Keeps the order of the items, which matters because instance names and PIDs are paired by index.
// An empty list gives an empty array.
TORVDynamicArray<TORVString> Strings(std::initializer_list<const char16_t*> items) {
  TORVDynamicArray<TORVString> array;
  for (const char16_t* item : items) array.Add(TORVString(item));
  return array;
}

// The text expected for kIdentity: V1 to V9 are its first nine numbers and T1 to T3 its last
// three, each with 15 decimals. It starts with a line break and ends without one, so the tests add
// the break that follows.
const std::string kIdentityPosition =
    "\n<Position>\n"
    "<V1>           1.000000000000000</V1>\n"
    "<V2>           0.000000000000000</V2>\n"
    "<V3>           0.000000000000000</V3>\n"
    "<V4>           0.000000000000000</V4>\n"
    "<V5>           1.000000000000000</V5>\n"
    "<V6>           0.000000000000000</V6>\n"
    "<V7>           0.000000000000000</V7>\n"
    "<V8>           0.000000000000000</V8>\n"
    "<V9>           1.000000000000000</V9>\n"
    "<T1>           0.000000000000000</T1>\n"
    "<T2>           0.000000000000000</T2>\n"
    "<T3>           0.000000000000000</T3></Position>";

// Nine matrix values, then three of the translation. The ones at indexes 0, 4 and 8 come out as
// V1, V5 and V9.
double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

using OccurrenceGolden = WriterTest;

// One occurrence from opening to closing, compared byte for byte with a stored file, so a change
// in spacing or line breaks fails as well.
TEST_F(OccurrenceGolden, HiddenPickablePlateWithItsColourOverridden) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    double rgba[4] = {0.5, 0.25, 1, 0.98};
    writer.OpenOccurrenceData(1);
    // Going by the table further down, visibility 0 and pickable 1 are written as false and true,
    // suppressed 2 is left out, and colour state 2 asks for a Color.
    writer.WriteOccurrence(TORVString(u"2"), 0, 2, 1, 2, 0, writer.GetARGBColorHex(rgba));
    writer.WriteOccurrenceInfo(TORVString(u"Bracket"), TORVString(u"1"), Strings({u"Plate.1"}), Strings({u"2"}),
                               false, nullptr);
    writer.CloseOccurrence();
    writer.CloseOccurrenceData();
  });
  EXPECT_EQ(bytes, ReadFixture("occurrence_data.xml"));
}

// One row of the table: the arguments of WriteOccurrence in their order, and the opening tag they
// must give.
struct OccurrenceCase {
  const char* label;
  const char16_t* pid;
  // For this and the next two fields, 0 writes "false" and 1 writes "true". The other values in
  // the table (-1, 2, 3 and 7) leave the attribute out.
  int visibility;
  int suppressed;
  int pickable;
  // In the table 2 writes the Color, while 0 and 1 write none.
  int colorState;
  // In the table 2 writes the Transparency, while 0 and 3 write none.
  int transparencyState;
  // The top byte is the alpha and the lower 24 bits are the colour. Transparency is 255 less the
  // alpha: 0x80123456 gives Color #123456 and Transparency #7F.
  unsigned long argb;
  std::string tag;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// OccurrenceCase. It makes reports show the label.
void PrintTo(const OccurrenceCase& c, std::ostream* out) { *out << c.label; }

// WriterTest already derives from testing::Test, so the parameter part comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class OccurrenceStates : public WriterTest, public ::testing::WithParamInterface<OccurrenceCase> {};

TEST_P(OccurrenceStates, WriteOnlyTheStatesTheyName) {
  const OccurrenceCase& c = GetParam();
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
    writer.WriteOccurrence(TORVString(c.pid), c.visibility, c.suppressed, c.pickable, c.colorState,
                           c.transparencyState, c.argb);
    writer.CloseOccurrence();
  });
  // The closing tag stands on its own line even when the occurrence is empty, so only the opening
  // tag varies between rows.
  EXPECT_EQ(bytes, c.tag + "\n</Occurrence>\n");
}

// The last argument names each test after its label, so labels must be unique and hold only
// letters, digits and underscores. In the row opaque_colour_and_transparency, 7, 2 and 3 write no
// state, and alpha 0xFF gives Transparency #00, which is written although it is zero.
INSTANTIATE_TEST_SUITE_P(
    Table, OccurrenceStates,
    ::testing::Values(
        OccurrenceCase{"all_two", u"", 2, 2, 2, 0, 0, 0xFFFFFFFFul, "<Occurrence>"},
        OccurrenceCase{"all_minus_one", u"", -1, -1, -1, 0, 0, 0, "<Occurrence>"},
        OccurrenceCase{"all_false", u"4", 0, 0, 0, 0, 0, 0, "<Occurrence PID=\"4\" Visibility=\"false\" "
                                                            "Suppressed=\"false\" Pickable=\"false\">"},
        OccurrenceCase{"all_true", u"4", 1, 1, 1, 0, 0, 0, "<Occurrence PID=\"4\" Visibility=\"true\" "
                                                           "Suppressed=\"true\" Pickable=\"true\">"},
        OccurrenceCase{"opaque_colour_and_transparency", u"5", 7, 2, 3, 2, 2, 0xFF123456ul,
                       "<Occurrence PID=\"5\" Color=\"#123456\" Transparency=\"#00\">"},
        OccurrenceCase{"colour_state_one_writes_no_colour", u"5", 2, 2, 2, 1, 2, 0x80123456ul,
                       "<Occurrence PID=\"5\" Transparency=\"#7F\">"},
        OccurrenceCase{"transparency_state_three", u"5", 2, 2, 2, 2, 3, 0x80123456ul,
                       "<Occurrence PID=\"5\" Color=\"#123456\">"}),
    [](const ::testing::TestParamInfo<OccurrenceCase>& info) { return std::string(info.param.label); });

using OccurrenceInfo = WriterTest;

// The first call has two names for one PID, the second has no instances at all. Both times the
// owner is still written, but the transform is dropped along with the path, although the flag
// before it is true.
TEST_F(OccurrenceInfo, ArraysOfDifferentLengthsWriteNoPathNorTransform) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    writer.WriteOccurrenceInfo(TORVString(u"A"), TORVString(u"1"), Strings({u"x.1", u"y.1"}), Strings({u"2"}), true,
                               kIdentity);
    writer.WriteOccurrenceInfo(TORVString(u"A"), TORVString(u"1"), Strings({}), Strings({}), true, kIdentity);
  });
  const std::string info = "<OccurrenceInfo>\n<OwnerAssemblyReference Name=\"A\" PID=\"1\"/>\n</OccurrenceInfo>\n";
  EXPECT_EQ(bytes, info + info);
}

// An empty string drops its attribute and not the element: the owner stays without attributes, and
// the first instance keeps its PID 8. The flag is false here, so kIdentity is passed but no
// Position appears.
TEST_F(OccurrenceInfo, EmptyOwnerAndEmptyInstanceName) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    writer.WriteOccurrenceInfo(TORVString(), TORVString(), Strings({u"", u"b.1"}), Strings({u"8", u"9"}), false,
                               kIdentity);
  });
  EXPECT_EQ(bytes,
            "<OccurrenceInfo>\n<OwnerAssemblyReference/>\n<InstancePath>\n<Instance PID=\"8\"/>\n"
            "<Instance Name=\"b.1\" PID=\"9\"/>\n</InstancePath>\n</OccurrenceInfo>\n");
}

TEST_F(OccurrenceInfo, TransformFollowsTheInstancePath) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    writer.WriteOccurrenceInfo(TORVString(u"A"), TORVString(u"1"), Strings({u"p.1"}), Strings({u"2"}), true,
                               kIdentity);
  });
  // No line break is written after InstancePath here, because kIdentityPosition begins with its
  // own.
  EXPECT_EQ(bytes, "<OccurrenceInfo>\n<OwnerAssemblyReference Name=\"A\" PID=\"1\"/>\n<InstancePath>\n"
                   "<Instance Name=\"p.1\" PID=\"2\"/>\n</InstancePath>" +
                       kIdentityPosition + "\n</OccurrenceInfo>\n");
}

using Counts = WriterTest;

// The counts are copied from the arguments and not compared with what follows: 0, a negative
// number and the largest 32-bit int all appear unchanged around empty lists.
TEST_F(Counts, AreWrittenAsGiven) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    writer.OpenOccurrenceData(0);
    writer.CloseOccurrenceData();
    writer.OpenOccurrenceData(-3);
    writer.CloseOccurrenceData();
    writer.OpenExternalLinksData(2147483647);
    writer.CloseExternalLinksData();
  });
  EXPECT_EQ(bytes,
            "<OccurrenceData>\n<Occurrences Count=\"0\">\n</Occurrences>\n</OccurrenceData>\n"
            "<OccurrenceData>\n<Occurrences Count=\"-3\">\n</Occurrences>\n</OccurrenceData>\n"
            "<ExternalLinksData>\n<ExternalLinks Count=\"2147483647\">\n</ExternalLinks>\n</ExternalLinksData>\n");
}

using Features = WriterTest;

// The third argument of OpenFeature becomes the PID of the Tool element, not of the feature. The
// second feature shows that empty strings leave bare Feature and Tool elements, and that
// TargetOccurrences appears only when it is opened.
TEST_F(Features, FeatureWithToolAndTargetOccurrences) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    writer.OpenAssemblyFeatureData(2);
    writer.OpenFeature(TORVString(u"Hole"), TORVString(u"Cut"), TORVString(u"11"));
    writer.OpenTargetOccurrences(2);
    writer.WriteTargetOccurrence(TORVString(u"3"), TORVString(u"1"));
    writer.WriteTargetOccurrence(TORVString(), TORVString());
    writer.CloseTargetOccurrences();
    writer.CloseFeature();
    writer.OpenFeature(TORVString(), TORVString(), TORVString());
    writer.CloseFeature();
    writer.CloseAssemblyFeatureData();
  });
  EXPECT_EQ(bytes,
            "<AssemblyFeatureData>\n<Features Count=\"2\">\n"
            "<Feature Type=\"Hole\" Operation_Type=\"Cut\">\n<Tool PID=\"11\"/>\n"
            "<TargetOccurrences Count=\"2\">\n<Occurrence PID=\"3\" Owner_PID=\"1\"/>\n<Occurrence/>\n"
            "</TargetOccurrences>\n</Feature>\n"
            "<Feature>\n<Tool/>\n</Feature>\n"
            "</Features>\n</AssemblyFeatureData>\n");
}

// With an empty list the AffectedChildren element is left out altogether. The output starts with a
// line break, unlike that of the occurrence and feature blocks above.
TEST_F(Features, CutFeatureWithoutAffectedChildren) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    writer.WriteCutFeature(TORVString(u"Cut.1"), TORVString(u"Cut.1"), TORVString(u"CutRef"), kIdentity,
                           Strings({}));
  });
  EXPECT_EQ(bytes, "\n<Child Name=\"Cut.1\" Identifier=\"Cut.1\">" + kIdentityPosition +
                       "\n<RefLink Id=\"CutRef\"/>\n</Child>\n");
}

TEST_F(Features, CutFeatureWithAffectedChildren) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    writer.WriteCutFeature(TORVString(u"Cut.1"), TORVString(), TORVString(u"CutRef"), kIdentity,
                           Strings({u"Plate.1", u"Bolt.2"}));
  });
  // The empty identifier leaves no attribute. The blank line before the closing Child tag comes
  // with the AffectedChildren block; the test above has none.
  EXPECT_EQ(bytes, "\n<Child Name=\"Cut.1\">" + kIdentityPosition +
                       "\n<RefLink Id=\"CutRef\"/>\n<AffectedChildren>\n<Child Id=\"Plate.1\"/>\n"
                       "<Child Id=\"Bolt.2\"/>\n</AffectedChildren>\n\n</Child>\n");
}

using ExternalLinks = WriterTest;

// Quotation marks in the path must come out as entities, since they would otherwise end the
// attribute. An empty path drops FilePath but keeps the element, so the count of 2 still fits.
TEST_F(ExternalLinks, LinksWithAndWithoutPath) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    writer.OpenExternalLinksData(2);
    writer.WriteExternalLink(TORVString(u"/cad/drawings/plate \"A\".pdf"));
    writer.CloseExternalLink();
    writer.WriteExternalLink(TORVString());
    writer.CloseExternalLink();
    writer.CloseExternalLinksData();
  });
  EXPECT_EQ(bytes,
            "<ExternalLinksData>\n<ExternalLinks Count=\"2\">\n"
            "<ExternalLink FilePath=\"/cad/drawings/plate &quot;A&quot;.pdf\">\n</ExternalLink>\n"
            "<ExternalLink>\n</ExternalLink>\n</ExternalLinks>\n</ExternalLinksData>\n");
}

// One row: two numbers given to OpenReferenceData and the attributes they must add.
struct ReferenceDataCase {
  // 1, 2 and 3 stand for X, Y and Z up; 0, 4 and -1 write no attribute.
  int worldOrientation;
  // 0 writes "False" and 1 writes "True", with capitals unlike the occurrence states; 2 and -1
  // write nothing.
  int embedded;
  // Starts with a space when not empty, so that it can be put straight after the element name or
  // the last attribute.
  std::string extra;
};

// A plain TEST without the WriterTest fixture, so it makes its own folder and repeats the steps of
// opening, closing and checking for each row.
TEST(ReferencesData, OrientationAndEmbeddedFollowTheirValues) {
  const ReferenceDataCase cases[] = {
      {0, 0, " Embedded=\"False\""},
      {1, 1, " WorldOrientation=\"TORVWorldOrientation_X_Up\" Embedded=\"True\""},
      {2, 2, " WorldOrientation=\"TORVWorldOrientation_Y_Up\""},
      {3, 0, " WorldOrientation=\"TORVWorldOrientation_Z_Up\" Embedded=\"False\""},
      {4, -1, ""},
      {-1, 1, " Embedded=\"True\""},
  };
  TempDir dir;
  int index = 0;
  for (const ReferenceDataCase& c : cases) {
    // A new file and a new writer for each row, so nothing carries over from the row before.
    std::string path = dir.File("refdata" + std::to_string(++index) + ".xml");
    TORVXMLWriteUtil writer;
    ASSERT_EQ(writer.OpenFile(PathOf(path)), 1);
    writer.OpenReferencesData();
    writer.OpenReferenceData(TORVString(u"Plate"), TORVString(u"2"), TORVString(u"g-2"), c.worldOrientation,
                             c.embedded);
    writer.CloseReferenceData();
    // The same two values with empty strings: Name, PID and GUID disappear, while the orientation
    // and embedded attributes must stay as they were.
    writer.OpenReferenceData(TORVString(), TORVString(), TORVString(), c.worldOrientation, c.embedded);
    writer.CloseReferenceData();
    writer.CloseReferencesData();
    writer.CloseFile();
    std::string bytes = ReadBytes(path);
    // The bytes are read after CloseFile and must match exactly. The two values are added to the
    // message because the rows share one test and have no label.
    EXPECT_EQ(bytes, "\n<ReferencesData>\n<ReferenceData Name=\"Plate\" PID=\"2\" GUID=\"g-2\"" + c.extra +
                         ">\n</ReferenceData>\n<ReferenceData" + c.extra + ">\n</ReferenceData>\n</ReferencesData>\n")
        << c.worldOrientation << " " << c.embedded;
    EXPECT_EQ(FragmentXmlError(bytes), "");
  }
}

}  // namespace
}  // namespace writertest

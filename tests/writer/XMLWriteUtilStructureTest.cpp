// The structure elements of the writer: root assembly, children, positions, documents,
// references and parameters.
#include "WriterTestSupport.h"

namespace writertest {
namespace {

// Replaces every `from` in `text` by `to`.
std::string Substitute(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains the marker
  // is not expanded again. The marker must not be empty: an empty one matches at every position
  // and the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

using StructureGolden = WriterTest;

// Runs a whole document from WriteHeader to WriteEnd and compares it byte for byte with a stored
// fixture, so a change in a line end or in attribute order fails here as well.
TEST_F(StructureGolden, BracketWithOnePlateChild) {
  std::string bytes = WriteDocument([](TORVXMLWriteUtil& writer) {
    writer.WriteHeader();
    writer.OpenAssembly(TORVString(u"Bracket"), TORVString(u"C:/cad/Bracket.asm"), TORVString(u"Bracket"),
                        TORV_UNIT_MILLIMETER, TORVString(), false, true, false, 0, false, -1, TORVString(),
                        TORVString());
    // The components are red, green, blue and alpha from 0 to 1. GetARGBColorHex packs this opaque
    // red into 0xFFFF0000, and OpenChild takes the flag for using a colour just before that value.
    double red[4] = {1, 0, 0, 1};
    writer.OpenChild(TORVString(u"Plate.1"), TORVString(u"Plate.1"), true, false, true, writer.GetARGBColorHex(red),
                     false, false, TORVString(), -1, TORVString(), TORVString(u"2"), TORVString());
    // The first nine numbers are written as V1 to V9 and the last three as T1 to T3, so 25 is the
    // third translation value.
    double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 25};
    writer.WriteInstanceInfo(TORVString(u"Plate"), transform);
    writer.CloseChild();
    writer.CloseAssembly();
    writer.CloseRootDocument();
    TORVResult conversion = TORV_S_OK;
    writer.WritePartDefinitionOnly(TORVString(u"Plate"), TORVString(u"Plate"), TORVString(u"C:/cad/Plate.prt"), 1,
                                   conversion);
    // CloseElement(nullptr) writes the closing "/>" of an element whose start tag is still open,
    // so it has to follow the definition call directly. Content written in between would land
    // inside the tag.
    writer.CloseElement(nullptr);
    writer.WriteEOL();
    writer.WriteEnd();
  });
  EXPECT_EQ(bytes, ReadFixture("bracket_assembly.xml"));
}

// One call of OpenAssembly and the Root start tag it must give. The flags decide over the values
// beside them: argb counts only with hasColor, and configuration only with hasConfiguration.
struct RootCase {
  const char* label;
  bool visible;
  bool suppressed;
  bool hasColor;
  unsigned long argb;
  bool hasConfiguration;
  const char16_t* configuration;
  // The value -1 leaves the Layer attribute out, while 0 is a real layer and is written.
  int layer;
  // Passed as the twelfth argument of OpenAssembly. The table's last case gives it a text and
  // expects no trace of it in the output.
  const char16_t* twelfth;
  const char16_t* guid;
  TORVUnit unit;
  std::string root;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label when a case
// fails, where it would otherwise dump the bytes of the structure.
void PrintTo(const RootCase& c, std::ostream* out) { *out << c.label; }

class RootAttributes : public WriterTest, public ::testing::WithParamInterface<RootCase> {};

TEST_P(RootAttributes, FollowTheFlags) {
  const RootCase& c = GetParam();
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
    // OpenAssembly writes four nested start tags: Document, Exposition, Structure and Root. Two
    // calls undo them. CloseAssembly ends the inner three and CloseRootDocument ends Document, so
    // their order cannot be swapped. Note that the colour value comes before its flag here, the
    // reverse of OpenChild.
    writer.OpenAssembly(TORVString(u"Top"), TORVString(u"/cad/top.asm"), TORVString(u"TopId"), c.unit,
                        TORVString(c.configuration), c.hasConfiguration, c.visible, c.suppressed, c.argb, c.hasColor,
                        c.layer, TORVString(c.twelfth), TORVString(c.guid));
    writer.CloseAssembly();
    writer.CloseRootDocument();
  });
  // The blank line after the Root end tag is where the output of WriteReferences would stand. The
  // plain writer's hook adds nothing there, so only the two line feeds remain.
  EXPECT_EQ(bytes,
            "<Document Name=\"Top\" Identifier=\"/cad/top.asm\" FilePath=\"/cad/top.asm\" SourceUuid=\"top.asm\" "
            "Type=\"Assembly\">\n<Exposition Version=\"0.2\">\n<Structure>\n" +
                c.root + "\n</Root>\n\n</Structure>\n</Exposition>\n</Document>\n");
}

// Each case but the last changes one thing against the first, so a failure points to a single
// attribute. The last sets everything: from 0x10FF8000 only the low 24 bits appear, as #FF8000,
// and the alpha byte 0x10 gives no Transparency attribute on a root. TORV_UNIT_NONE drops the Unit
// attribute altogether. The labels become test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RootAttributes,
    ::testing::Values(
        RootCase{"visible_only", true, false, false, 0, false, u"", -1, u"", u"", TORV_UNIT_MILLIMETER,
                 "<Root Name=\"Top\" Identifier=\"TopId\" Unit=\"MILLIMETER\">"},
        RootCase{"hidden", false, false, false, 0, false, u"", -1, u"", u"", TORV_UNIT_MILLIMETER,
                 "<Root Name=\"Top\" Identifier=\"TopId\" Unit=\"MILLIMETER\" Visibility=\"false\">"},
        RootCase{"suppressed", true, true, false, 0, false, u"", -1, u"", u"", TORV_UNIT_METER,
                 "<Root Name=\"Top\" Identifier=\"TopId\" Unit=\"METER\" Suppressed=\"true\">"},
        RootCase{"layer_zero", true, false, false, 0, false, u"", 0, u"", u"", TORV_UNIT_INCH,
                 "<Root Name=\"Top\" Identifier=\"TopId\" Unit=\"INCH\" Layer=\"0\">"},
        RootCase{"no_unit_leaves_unit_out", true, false, false, 0, false, u"", -1, u"", u"", TORV_UNIT_NONE,
                 "<Root Name=\"Top\" Identifier=\"TopId\">"},
        RootCase{"twelfth_argument_and_transparency_never_written", true, false, true, 0x10FF8000ul, true,
                 u"Default", 4, u"PN-7", u"G-9", TORV_UNIT_MILLIMETER,
                 "<Root Name=\"Top\" Identifier=\"TopId\" Unit=\"MILLIMETER\" Color=\"#FF8000\" "
                 "ConfigName=\"Default\" Layer=\"4\" GUID=\"G-9\">"}),
    [](const ::testing::TestParamInfo<RootCase>& info) { return std::string(info.param.label); });

using Children = WriterTest;

// The argument order is not the order in the file: the PID "17" is passed after the PName "Bolt"
// but written right behind Identifier. The value 0xFA102030 splits into the colour #102030 and the
// alpha 0xFA, which is 250, and the transparency is 255 - 250 = 5, written as #05.
TEST_F(Children, DisplayAttributesFollowNamePidOrder) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    writer.OpenChild(TORVString(u"Bolt.1"), TORVString(u"Bolt.1"), false, true, true, 0xFA102030ul, true, true,
                     TORVString(u"Short"), 2, TORVString(u"Bolt"), TORVString(u"17"), TORVString(u"g-17"));
    writer.CloseChild();
  });
  EXPECT_EQ(bytes,
            "\n<Child Name=\"Bolt.1\" Identifier=\"Bolt.1\" PID=\"17\" Visibility=\"false\" Suppressed=\"true\" "
            "Color=\"#102030\" Transparency=\"#05\" ConfigName=\"Short\" Layer=\"2\" PName=\"Bolt\" GUID=\"g-17\">"
            "\n</Child>\n");
}

TEST_F(Children, NestAndKeepEmptyValuesOut) {
  // The tenth value, -2e-16, is smaller in size than 5e-16 and must come out as a plain zero
  // without a minus sign, in T1.
  double transform[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, -2e-16, 1.5, -0.25};
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
    // The empty identifier, PID, PName and GUID leave their attributes out, so nothing but the
    // name remains in this start tag.
    writer.OpenChild(TORVString(u"Sub.1"), TORVString(), true, false, false, 0, false, false, TORVString(), -1,
                     TORVString(), TORVString(), TORVString());
    writer.OpenChild(TORVString(u"Pin.1"), TORVString(u"Pin.1"), true, false, false, 0, false, false, TORVString(),
                     -1, TORVString(), TORVString(u"5"), TORVString());
    writer.WriteTransform(transform);
    // The calls close from the inside out: first Pin.1, then Sub.1. Each end tag is written with a
    // line feed before and after it, which gives the blank line between the two end tags in the
    // expected text.
    writer.CloseChild();
    writer.CloseChild();
  });
  EXPECT_EQ(bytes,
            "\n<Child Name=\"Sub.1\">\n<Child Name=\"Pin.1\" Identifier=\"Pin.1\" PID=\"5\">\n<Position>\n"
            "<V1>           0.000000000000000</V1>\n"
            "<V2>          -1.000000000000000</V2>\n"
            "<V3>           0.000000000000000</V3>\n"
            "<V4>           1.000000000000000</V4>\n"
            "<V5>           0.000000000000000</V5>\n"
            "<V6>           0.000000000000000</V6>\n"
            "<V7>           0.000000000000000</V7>\n"
            "<V8>           0.000000000000000</V8>\n"
            "<V9>           1.000000000000000</V9>\n"
            "<T1>           0.000000000000000</T1>\n"
            "<T2>           1.500000000000000</T2>\n"
            "<T3>          -0.250000000000000</T3></Position>\n</Child>\n\n</Child>\n");
}

// A null transform is allowed and means that no position is known. The RefLink element is still
// written, and the whole Position element is left out.
TEST_F(Children, NullTransformWritesNoPosition) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    writer.OpenElementStart("C");
    writer.OpenElementEnd();
    writer.WriteInstanceInfo(TORVString(u"Ref"), nullptr);
    writer.CloseElement("C");
  });
  EXPECT_EQ(bytes, "<C>\n<RefLink Id=\"Ref\"/></C>");
}

// A document test runs in a folder with one existing file, "part.prt"; $P stands for
// the path used, $N for its file name.
struct DocumentCase {
  const char* label;
  // Selects between the real part.prt and the name missing.prt, which is never created.
  bool existing;
  bool generated;
  // Only the values 1 and 2 let an absent file be marked as missing. The cases with 0 and 3 expect
  // neither the attribute nor the warning.
  int assemblyPathPref;
  bool versionSupported;
  // The exact text "SubAssembly" suppresses VersionSupported, Version and Unit together. The
  // comparison respects case, so "subassembly" is written like any other version.
  const char16_t* version;
  const char16_t* unit;
  // When this is false, the version attributes and the Missing mark are both left out, whatever
  // the other fields say.
  bool withFileStatus;
  // The value -1 writes no DocumentType and 0 writes Assembly. The other values in the table, 1, 2
  // and 7, all give Part.
  int documentType;
  // TORV_S_OK leaves the ConversionResult attribute out. Other results are written as a decimal
  // number, so 0x01000001 appears as 16777217.
  std::uint32_t conversion;
  bool option;
  std::string attributes;  // after `<Document Name="Doc" Type="prt" Identifier="Id" FilePath="$P"`
  // Says whether exactly one warning is expected. In this table it goes together with the Missing
  // attribute.
  bool warns;
};

void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.label; }

class DocumentAttributes : public WriterTest, public ::testing::WithParamInterface<DocumentCase> {};

// Writes one document start tag and checks two results of the same call: the attributes in the
// file and the warnings sent to the message system.
TEST_P(DocumentAttributes, FollowTheFileStatusAndOptions) {
  const DocumentCase& c = GetParam();
  // The option and the message capture are set up before the write, so both are in place when
  // OpenDocument decides whether the file counts as missing.
  MissingComponentsOption option(c.option);
  std::string existingPath = m_dir.File("part.prt");
  // The file is created in every case, even when the path under test is the other name. The folder
  // is therefore the same throughout and only the chosen path differs.
  WriteBytes(existingPath, "part");
  std::string path = c.existing ? existingPath : m_dir.File("missing.prt");
  MessageCapture messages;
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
    writer.OpenDocument(TORVString(u"Doc"), TORVString(u"Id"), Text(path), c.generated, c.assemblyPathPref,
                        c.versionSupported, TORVString(c.version), TORVString(c.unit), c.withFileStatus,
                        c.documentType, c.conversion);
    // OpenDocument leaves its start tag open so that a caller can go on inside the element. Here
    // the tag is ended at once as an empty element.
    writer.CloseElement(nullptr);
  });
  std::string name = c.existing ? "part.prt" : "missing.prt";
  std::string expected = "<Document Name=\"Doc\" Type=\"prt\" Identifier=\"Id\" FilePath=\"$P\"" + c.attributes + "/>";
  // The temporary folder is known only at run time, so the table holds markers and the real path
  // and file name are filled in here.
  EXPECT_EQ(bytes, Substitute(Substitute(expected, "$P", path), "$N", name));
  std::vector<std::string> warnings = messages.Texts(TORVMessageKind::WarningEvent);
  if (c.warns) {
    // This has to be an ASSERT, because the next line reads the first warning and must not run on
    // an empty list.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "File " + path + " as per the AssemblyPathPref value referred in assembly not found.");
  } else {
    EXPECT_TRUE(warnings.empty());
  }
}

constexpr std::uint32_t kNoResult = TORV_S_OK;

// The cases pin down two decisions. The version attributes need the file status, an existing file
// and a version other than "SubAssembly"; an empty version or unit is left out on its own. The
// Missing mark needs the file status, an absent file, preference 1 or 2, the option switched on
// and a document that is not generated. A generated document gets Generated in place of Missing,
// and no warning. In "generated_existing" the result 0x0100000B is written as 16777227.
INSTANTIATE_TEST_SUITE_P(
    Table, DocumentAttributes,
    ::testing::Values(
        DocumentCase{"type_minus_one_writes_no_document_type", true, false, 1, false, u"", u"", false, -1, kNoResult,
                     false, " SourceUuid=\"$N\"", false},
        DocumentCase{"type_zero_is_assembly", true, false, 1, false, u"", u"", false, 0, kNoResult, false,
                     " SourceUuid=\"$N\" DocumentType=\"Assembly\"", false},
        DocumentCase{"type_two_is_part", true, false, 1, false, u"", u"", false, 2, kNoResult, false,
                     " SourceUuid=\"$N\" DocumentType=\"Part\"", false},
        DocumentCase{"type_seven_is_part", true, false, 1, false, u"", u"", false, 7, kNoResult, false,
                     " SourceUuid=\"$N\" DocumentType=\"Part\"", false},
        DocumentCase{"conversion_result_as_decimal", true, false, 1, false, u"", u"", false, 1, TORV_E_NOTDONE, false,
                     " SourceUuid=\"$N\" DocumentType=\"Part\" ConversionResult=\"16777217\"", false},
        DocumentCase{"no_file_status_writes_no_version", true, true, 1, true, u"V5", u"MILLIMETER", false, 1,
                     kNoResult, true, " SourceUuid=\"$N\" DocumentType=\"Part\"", false},
        DocumentCase{"no_file_status_writes_no_missing", false, false, 1, true, u"V5", u"MILLIMETER", false, 1,
                     kNoResult, true, " SourceUuid=\"$N\" DocumentType=\"Part\"", false},
        DocumentCase{"existing_file_writes_version", true, false, 1, true, u"V5", u"MILLIMETER", true, 1, kNoResult,
                     true,
                     " VersionSupported=\"True\" Version=\"V5\" Unit=\"MILLIMETER\" SourceUuid=\"$N\" "
                     "DocumentType=\"Part\"",
                     false},
        DocumentCase{"version_not_supported", true, false, 1, false, u"", u"INCH", true, 1, kNoResult, false,
                     " VersionSupported=\"False\" Unit=\"INCH\" SourceUuid=\"$N\" DocumentType=\"Part\"", false},
        DocumentCase{"subassembly_version_writes_no_version", true, false, 1, true, u"SubAssembly", u"SubAssembly",
                     true, 0, kNoResult, false, " SourceUuid=\"$N\" DocumentType=\"Assembly\"", false},
        DocumentCase{"other_case_subassembly_is_a_version", true, false, 1, true, u"subassembly", u"MM", true, 0,
                     kNoResult, false,
                     " VersionSupported=\"True\" Version=\"subassembly\" Unit=\"MM\" SourceUuid=\"$N\" "
                     "DocumentType=\"Assembly\"",
                     false},
        DocumentCase{"missing_preference_one", false, false, 1, false, u"", u"", true, 1, kNoResult, true,
                     " SourceUuid=\"$N\" DocumentType=\"Part\" Missing=\"True\"", true},
        DocumentCase{"missing_preference_two", false, false, 2, false, u"", u"", true, -1, kNoResult, true,
                     " SourceUuid=\"$N\" Missing=\"True\"", true},
        DocumentCase{"missing_preference_zero", false, false, 0, false, u"", u"", true, 1, kNoResult, true,
                     " SourceUuid=\"$N\" DocumentType=\"Part\"", false},
        DocumentCase{"missing_preference_three", false, false, 3, false, u"", u"", true, 1, kNoResult, true,
                     " SourceUuid=\"$N\" DocumentType=\"Part\"", false},
        DocumentCase{"missing_without_option", false, false, 1, false, u"", u"", true, 1, kNoResult, false,
                     " SourceUuid=\"$N\" DocumentType=\"Part\"", false},
        DocumentCase{"generated_instead_of_missing", false, true, 1, false, u"", u"", true, 1, kNoResult, true,
                     " SourceUuid=\"$N\" DocumentType=\"Part\" Generated=\"True\"", false},
        DocumentCase{"generated_existing", true, true, 0, false, u"", u"", true, 1, TORV_E_INVALIDARG, false,
                     " VersionSupported=\"False\" SourceUuid=\"$N\" DocumentType=\"Part\" "
                     "ConversionResult=\"16777227\" Generated=\"True\"",
                     false}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.label); });

using Documents = WriterTest;

TEST_F(Documents, MissingWarningWritesThePathInAscii) {
  MissingComponentsOption option(true);
  MessageCapture messages;
  // The two escaped bytes are the UTF-8 form of one letter, U+00D8. The attributes keep the letter
  // as it is, while the warning text replaces it by a single underscore, one per character and not
  // one per byte.
  std::string path = m_dir.File("\xC3\x98stre.prt");  // not on disk
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
    // The last three arguments are the generated flag, the path preference and the document type.
    // Preference 2 permits the Missing mark, and type 0 gives Assembly.
    writer.WriteSubassemblyDefinition(TORVString(u"S"), TORVString(u"S"), PathOf(path), false, 2, 0);
    writer.CloseElement(nullptr);
  });
  EXPECT_EQ(bytes, "\n<Document Name=\"S\" Type=\"prt\" Identifier=\"S\" FilePath=\"" + path +
                       "\" SourceUuid=\"\xC3\x98stre.prt\" DocumentType=\"Assembly\" Missing=\"True\"/>");
  std::vector<std::string> warnings = messages.Texts(TORVMessageKind::WarningEvent);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "File " + m_dir.Path() + "/_stre.prt as per the AssemblyPathPref value referred in assembly not found.");
}

TEST_F(Documents, SubassemblyDefinitionOfAnExistingFile) {
  MissingComponentsOption option(true);
  std::string path = m_dir.File("sub.asm");
  WriteBytes(path, "sub");
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
    writer.WriteSubassemblyDefinition(TORVString(u"Sub"), TORVString(u"SubId"), PathOf(path), true, 1, -1);
    // OpenElementEnd finishes the start tag with ">", which it needs before CloseRootDocument can
    // add the matching end tag. The type -1 passed above is why no DocumentType appears.
    writer.OpenElementEnd();
    writer.CloseRootDocument();
  });
  EXPECT_EQ(bytes, "\n<Document Name=\"Sub\" Type=\"asm\" Identifier=\"SubId\" FilePath=\"" + path +
                       "\" SourceUuid=\"sub.asm\" Generated=\"True\"></Document>\n");
}

TEST_F(Documents, PartDefinitionWithIssuedFromFile) {
  MissingComponentsOption option(false);
  std::string source = m_dir.File("plate.src");
  WriteBytes(source, "source");
  TORVFilePath issuedFrom = PathOf(source);
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
    // One call writes two documents. The first describes the part and is complete, with a link to
    // the source file inside IssuedFrom. The second describes that source file and is left with an
    // open start tag, which the caller has to end. The version "7" and the unit go to the second,
    // and the conversion result goes to the first alone.
    writer.WritePartDefinition(TORVString(u"Plate"), TORVString(u"PlateId"), TORVString(u"/cad/Plate.prt"),
                               issuedFrom, true, TORVString(u"7"), TORVString(u"MILLIMETER"), 1, TORV_E_NOTDONE);
    writer.CloseElement(nullptr);
  });
  EXPECT_EQ(bytes,
            "\n<Document Name=\"Plate\" Type=\"prt\" Identifier=\"PlateId\" FilePath=\"/cad/Plate.prt\" "
            "SourceUuid=\"Plate.prt\" DocumentType=\"Part\" ConversionResult=\"16777217\">\n<IssuedFrom>\n"
            "<DocLink Id=\"" + source + "\" Type=\"src\"/>\n</IssuedFrom>\n</Document>\n"
            "<Document Name=\"Plate\" Type=\"src\" Identifier=\"PlateId\" FilePath=\"" + source +
                "\" VersionSupported=\"True\" Version=\"7\" Unit=\"MILLIMETER\" SourceUuid=\"plate.src\" "
                "DocumentType=\"Part\"/>");
}

// Without an extension there is no link, so IssuedFrom holds just a blank line, and the second
// document has no Type attribute. The source path is also absent from the disk, which marks the
// second document as missing. The part's own path is not judged that way: its document carries no
// Missing mark, and the single warning belongs to the source file.
TEST_F(Documents, PartDefinitionWhoseIssuedFromPathHasNoExtension) {
  MissingComponentsOption option(true);
  MessageCapture messages;
  TORVFilePath issuedFrom = PathOf("/nonexistent/plate");
  std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
    writer.WritePartDefinition(TORVString(u"Plate"), TORVString(u"Plate"), TORVString(u"/cad/Plate.prt"), issuedFrom,
                               false, TORVString(), TORVString(), -1, TORV_S_OK);
    writer.CloseElement(nullptr);
  });
  EXPECT_EQ(bytes,
            "\n<Document Name=\"Plate\" Type=\"prt\" Identifier=\"Plate\" FilePath=\"/cad/Plate.prt\" "
            "SourceUuid=\"Plate.prt\">\n<IssuedFrom>\n\n</IssuedFrom>\n</Document>\n"
            "<Document Name=\"Plate\" Identifier=\"Plate\" FilePath=\"/nonexistent/plate\" SourceUuid=\"plate\" "
            "Missing=\"True\"/>");
  EXPECT_EQ(messages.Texts(TORVMessageKind::WarningEvent).size(), 1u);
}

TEST_F(Documents, AlternativeDocumentIsMarkedMissingWhateverTheOption) {
  std::string existing = m_dir.File("alt.step");
  WriteBytes(existing, "alt");
  // Both settings of the option must give the same bytes and no warning, unlike the ordinary
  // documents, where a missing file is marked only with the option on.
  for (bool optionValue : {false, true}) {
    MissingComponentsOption option(optionValue);
    MessageCapture messages;
    std::string bytes = WriteFragment([&](TORVXMLWriteUtil& writer) {
      // The three calls cover an absent file, an existing one and a name without extension. The
      // second argument becomes IsGeneric, which is written as True or False in each case, and the
      // Type attribute disappears when there is no extension to take it from.
      writer.WriteAlternativeDocumentDetails(Text(m_dir.File("gone.step")), true);
      writer.WriteAlternativeDocumentDetails(Text(existing), false);
      writer.WriteAlternativeDocumentDetails(TORVString(u"noext"), false);
    });
    EXPECT_EQ(bytes, "\n<AlternativeDocument Type=\"step\" FilePath=\"" + m_dir.File("gone.step") +
                         "\" IsGeneric=\"True\" Missing=\"True\"/>"
                         "\n<AlternativeDocument Type=\"step\" FilePath=\"" + existing +
                         "\" IsGeneric=\"False\"/>"
                         "\n<AlternativeDocument FilePath=\"noext\" IsGeneric=\"False\" Missing=\"True\"/>")
        << "option " << optionValue;
    EXPECT_TRUE(messages.Texts(TORVMessageKind::WarningEvent).empty());
  }
}

using References = WriterTest;

TEST_F(References, PartReferenceWithShapeAndSubassemblyReference) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    // The reference's identifier is used twice, on Reference and on the Rep inside it. The shape
    // type "jt" is taken from the extension of the shape path, and the last argument becomes the
    // PID.
    writer.WritePartReference(TORVString(u"Plate"), TORVString(u"PlateRef"), TORVString(u"shapes/plate.jt"),
                              TORVString(u"Tess"), TORVString(u"9"));
    // The path passed here does not show up in the expected text, and the empty last argument
    // leaves the PID out. The element has no Rep, since a subassembly reference is given no shape.
    writer.WriteSubassemblyReference(TORVString(u"Sub"), TORVString(u"SubRef"), PathOf("/cad/sub.asm"),
                                     TORVString());
    writer.WriteDocLink(TORVString(u"a&b.x"), TORVString(u"x"));
    // Empty texts drop both attributes, but the element itself is still written.
    writer.WriteDocLink(TORVString(), TORVString());
  });
  EXPECT_EQ(bytes,
            "\n<Reference Name=\"Plate\" Identifier=\"PlateRef\" PID=\"9\">\n<Rep Name=\"Tess\" Identifier=\"PlateRef\">\n"
            "<Shape Id=\"shapes/plate.jt\" Type=\"jt\"/>\n</Rep>\n</Reference>"
            "\n<Reference Name=\"Sub\" Identifier=\"SubRef\">\n</Reference>"
            "<DocLink Id=\"a&amp;b.x\" Type=\"x\"/><DocLink/>");
}

TEST_F(References, ShapeWithoutExtensionHasNoType) {
  std::string bytes = WriteFragment([](TORVXMLWriteUtil& writer) {
    // The arguments are the identifier, the shape path and the name. The name is empty and is left
    // out, and a path without extension gives a Shape without Type.
    writer.WritePartShape(TORVString(u"Id"), TORVString(u"shape"), TORVString());
  });
  EXPECT_EQ(bytes, "<Rep Identifier=\"Id\">\n<Shape Id=\"shape\"/>\n</Rep>\n");
}

// One parameter and the whole line it must produce, including the line feed at its end.
struct ParamCase {
  const char16_t* name;
  const char16_t* value;
  int valueType;
  std::string written;
};

// Type 4 is a yes/no value: "Yes", "TRUE" and "yes" all become YES, and anything else in the table
// becomes NO, including "1" and the empty text. Type 3 turns every comma into a point, so "1,2,3"
// becomes "1.2.3", while type 1 leaves "3,5" alone. The types 7, 0 and -1 fall outside the range 1
// to 5 and are written as type 1. An empty text value drops the Value attribute, unlike the empty
// yes/no value.
TEST(Parameters, ValueAndValueTypeFollowTheType) {
  const ParamCase cases[] = {
      {u"Flag", u"Yes", 4, "<Param Name=\"Flag\" Value=\"YES\" ValueType=\"4\"/>\n"},
      {u"Flag", u"TRUE", 4, "<Param Name=\"Flag\" Value=\"YES\" ValueType=\"4\"/>\n"},
      {u"Flag", u"yes", 4, "<Param Name=\"Flag\" Value=\"YES\" ValueType=\"4\"/>\n"},
      {u"Flag", u"1", 4, "<Param Name=\"Flag\" Value=\"NO\" ValueType=\"4\"/>\n"},
      {u"Flag", u"", 4, "<Param Name=\"Flag\" Value=\"NO\" ValueType=\"4\"/>\n"},
      {u"Mass", u"3,5", 3, "<Param Name=\"Mass\" Value=\"3.5\" ValueType=\"3\"/>\n"},
      {u"Mass", u"1,2,3", 3, "<Param Name=\"Mass\" Value=\"1.2.3\" ValueType=\"3\"/>\n"},
      {u"Text", u"3,5", 1, "<Param Name=\"Text\" Value=\"3,5\" ValueType=\"1\"/>\n"},
      {u"Count", u"12", 2, "<Param Name=\"Count\" Value=\"12\" ValueType=\"2\"/>\n"},
      {u"When", u"2025-01-01", 5, "<Param Name=\"When\" Value=\"2025-01-01\" ValueType=\"5\"/>\n"},
      {u"Odd", u"x", 7, "<Param Name=\"Odd\" Value=\"x\" ValueType=\"1\"/>\n"},
      {u"Odd", u"x", 0, "<Param Name=\"Odd\" Value=\"x\" ValueType=\"1\"/>\n"},
      {u"Odd", u"x", -1, "<Param Name=\"Odd\" Value=\"x\" ValueType=\"1\"/>\n"},
      {u"Empty", u"", 1, "<Param Name=\"Empty\" ValueType=\"1\"/>\n"},
      {u"", u"<v>", 2, "<Param Value=\"&lt;v&gt;\" ValueType=\"2\"/>\n"},
  };
  TempDir dir;
  int index = 0;
  for (const ParamCase& c : cases) {
    // Each case gets a new writer and a file of its own, from param1.xml upwards, so a wrong line
    // cannot spill into the next case.
    std::string path = dir.File("param" + std::to_string(++index) + ".xml");
    TORVXMLWriteUtil writer;
    ASSERT_EQ(writer.OpenFile(PathOf(path)), 1);
    writer.WriteUDAParam(TORVString(c.name), TORVString(c.value), c.valueType);
    writer.CloseFile();
    std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, c.written) << TORVString(c.value).toUTF8() << " type " << c.valueType;
    EXPECT_EQ(FragmentXmlError(bytes), "");
  }
}

}  // namespace
}  // namespace writertest

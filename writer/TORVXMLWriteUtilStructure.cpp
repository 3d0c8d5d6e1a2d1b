// The product structure of the E-BOM writer: root assembly, children, positions,
// documents, references, parameters and the world orientation.
#include <string>

#include "frame/TORVEBOMOptionDoc.h"
#include "platform/base/TORVMessages.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {
// The size of a transform array in values; it bounds the loop in WriteTransform and both tag
// tables, so the three must change together.
constexpr int kTransformSize = 12;
// Tags of the twelve values: V1 to V9, the matrix; T1 to T3, the translation. The
// last one ends without a line end, "</Position>" follows on its line.
constexpr const char* kValueOpen[kTransformSize] = {"<V1>", "<V2>", "<V3>", "<V4>", "<V5>", "<V6>",
                                                    "<V7>", "<V8>", "<V9>", "<T1>", "<T2>", "<T3>"};
// A line end is part of a closing tag here, so the sizes below count it too.
constexpr const char* kValueClose[kTransformSize] = {"</V1>\n", "</V2>\n", "</V3>\n", "</V4>\n",
                                                     "</V5>\n", "</V6>\n", "</V7>\n", "</V8>\n",
                                                     "</V9>\n", "</T1>\n", "</T2>\n", "</T3>"};
// Length of one opening tag without the terminating zero, "<V1>" being four characters.
// WriteTransform hands the lengths to Put, so a tag of another length in the table would be cut
// short or overrun.
constexpr std::size_t kValueOpenSize = 4;
// Five characters of "</V1>" plus the line end. The last entry has no line end and is one shorter,
// which WriteTransform takes into account.
constexpr std::size_t kValueCloseSize = 6;

// The version text that keeps a document's file status attributes out of its tag.
constexpr char16_t kSubAssembly[] = u"SubAssembly";

using MessageText = std::basic_string<char, std::char_traits<char>, TORVAllocator<char>>;

// Documents found through the assembly path preference 1 or 2 are expected on disk.
bool IsPathPreferenceChecked(int assemblyPathPref) { return assemblyPathPref == 1 || assemblyPathPref == 2; }
}  // namespace

// Opens Exposition, Structure and Root and leaves all three open, so that children can be written
// inside Root. CloseAssembly must follow to end them. The unnamed string parameter is ignored.
void TORVXMLWriteUtil::OpenAssembly(const TORVString& name, const TORVString& path, const TORVString& identifier,
                                    const TORVUnit& unit, const TORVString& configurationName, bool hasConfiguration,
                                    bool visible, bool suppressed, unsigned long argb, bool hasColor, int layer,
                                    const TORVString&, const TORVString& guid) {
  TORVString type(u"Assembly");
  WriteAttributes(name, path, type);
  Put("<Exposition");
  PutFixedAttribute("Version", "0.2");
  Put(">\n");
  Put("<Structure>\n");
  Put("<Root");
  PutAttribute("Name", name);
  PutAttribute("Identifier", identifier);
  TORVString unitText;
  TORVUnitValue::GetUnitAsString(unit, unitText);  // an unknown unit leaves the text empty
  PutAttribute("Unit", unitText);
  // An assembly has no transparency flag or part name of its own to pass on, hence the fixed false
  // and the empty string.
  WriteAttributes(visible, suppressed, hasColor, argb, false, hasConfiguration, configurationName, layer,
                  TORVString(), guid);
  Put(">\n");
}

// Ends what OpenAssembly left open, innermost first. The references go between the end of Root and
// the end of Structure, which makes them siblings of the root and not its children.
void TORVXMLWriteUtil::CloseAssembly() {
  Put("</Root>\n");
  WriteReferences();
  Put("\n</Structure>\n</Exposition>\n");
}

void TORVXMLWriteUtil::CloseRootDocument() { Put("</Document>\n"); }

// Writes a complete start tag but no line end, because the parts that may follow, such as
// WriteInstanceInfo or a nested child, begin with their own. Every call needs a matching
// CloseChild, after any nested children are closed.
void TORVXMLWriteUtil::OpenChild(const TORVString& name, const TORVString& identifier, bool visible,
                                 bool suppressed, bool hasColor, unsigned long argb, bool hasTransparency,
                                 bool hasConfiguration, const TORVString& configurationName, int layer,
                                 const TORVString& pname, const TORVString& pid, const TORVString& guid) {
  Put("\n<Child");
  PutAttribute("Name", name);
  PutAttribute("Identifier", identifier);
  PutAttribute("PID", pid);
  WriteAttributes(visible, suppressed, hasColor, argb, hasTransparency, hasConfiguration, configurationName, layer,
                  pname, guid);
  Put(">");
}

void TORVXMLWriteUtil::CloseChild() { Put("\n</Child>\n"); }

// The array must hold twelve values, matrix first and translation last. A null pointer means no
// Position element at all, not an identity matrix.
void TORVXMLWriteUtil::WriteTransform(double* transform) {
  if (transform == nullptr) return;
  Put("\n<Position>\n");
  for (int k = 0; k < kTransformSize; ++k) {
    Put(kValueOpen[k], kValueOpenSize);
    WriteHighPrecisionDouble(transform[k]);
    // For k = 0 to 10 six characters are written, for k = 11 only the five of "</T3>", since the
    // last tag has no line end.
    Put(kValueClose[k], k + 1 < kTransformSize ? kValueCloseSize : kValueCloseSize - 1);
  }
  Put("</Position>");
}

// The RefLink is written even when the transform is null; just the position is left out then.
void TORVXMLWriteUtil::WriteInstanceInfo(const TORVString& refLinkId, double* transform) {
  WriteTransform(transform);
  Put("\n<RefLink");
  PutAttribute("Id", refLinkId);
  Put("/>");
}

// Writes the start of a Document tag and leaves it without its ">", so the caller can add further
// attributes and must finish the tag. Without withFileStatus the disk is not checked for the file,
// and the version, unit, generated and missing attributes are all left out.
void TORVXMLWriteUtil::OpenDocument(const TORVString& name, const TORVString& identifier, const TORVString& path,
                                    bool generated, int assemblyPathPref, bool versionSupported, TORVString version,
                                    TORVString unit, bool withFileStatus, int documentType,
                                    TORVResult conversionResult) {
  Put("<Document");
  PutAttribute("Name", name);
  PutAttribute("Type", GetFileType(path));
  PutAttribute("Identifier", identifier);
  PutAttribute("FilePath", path);
  // The order matters: the disk is queried only when the file status is wanted. A false value can
  // therefore also mean "not checked", which is why the missing test further down comes after the
  // early return.
  const bool fileExists = withFileStatus && TORVFilePath(path, false).DoesFileExist();
  if (fileExists && !version.equals(TORVString(kSubAssembly))) {
    PutFixedAttribute("VersionSupported", versionSupported ? "True" : "False");
    PutAttribute("Version", version);
    PutAttribute("Unit", unit);
  }
  PutAttribute("SourceUuid", GetUuid(path));
  // -1 stands for an unknown type and writes no attribute; 0 gives "Assembly" and any other value
  // "Part".
  if (documentType != -1) PutFixedAttribute("DocumentType", documentType == 0 ? "Assembly" : "Part");
  // Success is expressed by the absence of the attribute.
  if (conversionResult.GetCode() != TORV_S_OK) PutIntAttribute("ConversionResult", conversionResult.GetCode());
  if (!withFileStatus) return;
  // Generated wins over missing: a generated document that is not on disk is neither marked as
  // missing nor warned about.
  if (generated) {
    PutFixedAttribute("Generated", "True");
  } else if (TORVEBOMOptionDoc::_enableMissingComponentsData && IsPathPreferenceChecked(assemblyPathPref) &&
             !fileExists) {
    PutFixedAttribute("Missing", "True");
    MessageText message("File ");
    message += TORVStringAsciiCharUtil(path, false, '_').c_str();
    message += " as per the AssemblyPathPref value referred in assembly not found.";
    TORVWarningEvent::Fire(message.c_str());
  }
}

// The file status is off, so the path preference, version support, version and unit passed here
// have no effect on the output. The Document tag stays open, as OpenDocument leaves it.
void TORVXMLWriteUtil::WritePartDefinitionOnly(const TORVString& name, const TORVString& identifier,
                                               const TORVString& path, int documentType,
                                               TORVResult& conversionResult) {
  Put("\n");
  OpenDocument(name, identifier, path, false, 1, false, TORVString(), TORVString(), false, documentType,
               conversionResult.GetCode());
}

// Writes two documents: first a complete one for the part at path, linked to its source through
// IssuedFrom, then the start of one for the source file itself. The second tag is left open for
// the caller to finish.
void TORVXMLWriteUtil::WritePartDefinition(const TORVString& name, const TORVString& identifier,
                                           const TORVString& path, TORVFilePath& issuedFromPath,
                                           bool versionSupported, TORVString version, TORVString unit,
                                           int documentType, TORVResult conversionResult) {
  Put("\n");
  OpenDocument(name, identifier, path, false, 1, versionSupported, version, unit, false, documentType,
               conversionResult);
  Put(">\n<IssuedFrom>\n");
  const TORVString& issuedFrom = issuedFromPath.GetString();
  TORVString issuedFromType = GetFileType(issuedFrom);
  // Without a recognised file type the link is dropped, but the IssuedFrom element still appears,
  // empty.
  if (!issuedFromType.isEmpty()) {
    Put("<DocLink");
    PutAttribute("Id", issuedFrom);
    PutAttribute("Type", issuedFromType);
    Put("/>");
  }
  Put("\n</IssuedFrom>\n</Document>\n");
  // Here the file status is on, so version, unit and a missing source are reported for this
  // document and not for the first. The conversion result already stands on the first one, so
  // success is passed to avoid repeating it.
  OpenDocument(name, identifier, issuedFrom, false, 1, versionSupported, version, unit, true, documentType,
               TORV_S_OK);
}

// The kSubAssembly version makes OpenDocument skip the version and unit attributes even when the
// file exists, while Generated and Missing can still be written. The tag stays open for the
// caller.
void TORVXMLWriteUtil::WriteSubassemblyDefinition(const TORVString& name, const TORVString& identifier,
                                                  const TORVFilePath& path, bool generated, int assemblyPathPref,
                                                  int documentType) {
  Put("\n");
  OpenDocument(name, identifier, path.GetString(), generated, assemblyPathPref, false, TORVString(kSubAssembly),
               TORVString(kSubAssembly), true, documentType, TORV_S_OK);
}

// Unlike OpenDocument, this marks a file as missing whatever the option and path preference say,
// and fires no warning. The element is complete in itself.
void TORVXMLWriteUtil::WriteAlternativeDocumentDetails(const TORVString& path, bool isGeneric) {
  Put("\n<AlternativeDocument");
  PutAttribute("Type", GetFileType(path));
  PutAttribute("FilePath", path);
  PutFixedAttribute("IsGeneric", isGeneric ? "True" : "False");
  if (!TORVFilePath(path, false).DoesFileExist()) PutFixedAttribute("Missing", "True");
  Put("/>");
}

void TORVXMLWriteUtil::WriteDocLink(const TORVString& id, const TORVString& type) {
  Put("<DocLink");
  PutAttribute("Id", id);
  PutAttribute("Type", type);
  Put("/>");
}

// The identifier is used twice, on the Reference and on the Rep inside it.
void TORVXMLWriteUtil::WritePartReference(const TORVString& name, const TORVString& identifier,
                                          const TORVString& shapeId, const TORVString& repName,
                                          const TORVString& pid) {
  Put("\n<Reference");
  PutAttribute("Name", name);
  PutAttribute("Identifier", identifier);
  PutAttribute("PID", pid);
  Put(">\n");
  WritePartShape(identifier, shapeId, repName);
  Put("</Reference>");
}

// The shape id doubles as a file path: its type is derived from it with GetFileType.
void TORVXMLWriteUtil::WritePartShape(const TORVString& identifier, const TORVString& shapeId,
                                      const TORVString& repName) {
  Put("<Rep");
  PutAttribute("Name", repName);
  PutAttribute("Identifier", identifier);
  Put(">\n<Shape");
  PutAttribute("Id", shapeId);
  PutAttribute("Type", GetFileType(shapeId));
  Put("/>\n</Rep>\n");
}

// Has no Rep, unlike a part reference, and the path is not used.
void TORVXMLWriteUtil::WriteSubassemblyReference(const TORVString& name, const TORVString& identifier,
                                                 const TORVFilePath&, const TORVString& pid) {
  Put("\n<Reference");
  PutAttribute("Name", name);
  PutAttribute("Identifier", identifier);
  PutAttribute("PID", pid);
  Put(">\n</Reference>");
}

// Normalises the value according to its type before writing it. Types 1 to 5 are written as they
// are, any other as text: type 7 with value "abc" gives Value "abc" and ValueType "1".
void TORVXMLWriteUtil::WriteUDAParam(const TORVString& name, const TORVString& value, const int& valueType) {
  constexpr int kTextType = 1;
  constexpr int kRealType = 3;
  constexpr int kYesNoType = 4;
  constexpr int kLastType = 5;
  Put("<Param");
  PutAttribute("Name", name);
  if (valueType == kYesNoType) {
    // Anything other than "true" or "yes", in upper or lower case, counts as NO, including an
    // empty value.
    bool yes = value.equalsIgnoreCase(TORVString(u"true")) || value.equalsIgnoreCase(TORVString(u"YES"));
    PutFixedAttribute("Value", yes ? "YES" : "NO");
  } else if (valueType == kRealType) {
    // A decimal comma becomes a point, so "12,5" is written as "12.5".
    PutAttribute("Value", value.replace(u',', u'.'));
  } else {
    PutAttribute("Value", value);
  }
  const int writtenType = valueType >= kTextType && valueType <= kLastType ? valueType : kTextType;
  // One character is enough because writtenType has been limited to 1 to 5; a type above 9 would
  // need a real number conversion.
  const char digit[2] = {static_cast<char>('0' + writtenType), '\0'};
  PutFixedAttribute("ValueType", digit);
  Put("/>\n");
}

// Writes an attribute and no element, so it must be called while a start tag is still open.
void TORVXMLWriteUtil::WriteWorldOrientationAttribute(const TORVWorldOrientation& orientation) {
  switch (orientation) {
    case TORV_WORLD_ORIENTATION_X_UP: PutFixedAttribute("WorldOrientation", "TORVWorldOrientation_X_Up"); break;
    case TORV_WORLD_ORIENTATION_Y_UP: PutFixedAttribute("WorldOrientation", "TORVWorldOrientation_Y_Up"); break;
    case TORV_WORLD_ORIENTATION_Z_UP: PutFixedAttribute("WorldOrientation", "TORVWorldOrientation_Z_Up"); break;
    default: break;  // unknown orientations write nothing
  }
}

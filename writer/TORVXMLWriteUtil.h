#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "TORVEBOMExport.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVFilePath.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"
#include "platform/base/TORVUnitValue.h"
#include "platform/base/TORVWorldOrientation.h"

// Streaming writer of E-BOM XML text: each operation appends its element text to the
// open file at once; balancing the elements is the driver's job. The writer owns the
// stream it opens and closes it (CloseFile or the destructor). It remembers the first
// failed open, write, flush or close of the current file (HasWriteError).
class TORVEBOM_EXPORT TORVXMLWriteUtil : public TORVMemoryManaged {
 public:
  TORVXMLWriteUtil();
  // Flushes and closes a stream still open.
  virtual ~TORVXMLWriteUtil();

  // 1 when `path` may be written and its file was created or emptied, else 0. While a
  // file is open, a refused path changes nothing; an accepted one closes that file first.
  virtual int OpenFile(const TORVFilePath& path);
  // Flushes and closes the stream; nothing without one.
  virtual void CloseFile();
  // Hook for derived writers, called between "</Root>" and "</Structure>"; writes nothing.
  virtual TORVResult WriteReferences();
  // The file name of `path` with its extension; empty for an empty path.
  virtual TORVString GetUuid(const TORVString& path);
  // The last extension of `path`, without the point; empty for an empty path.
  virtual TORVString GetFileType(const TORVString& path);

  // True when the file could not be opened, a write, flush or close of it failed, or text
  // was written without an open file: the file is not complete. Reset when a file opens.
  bool HasWriteError() const noexcept { return m_failed; }
  // The errno of the first failure: EBADF for text written without an open file, 0 when
  // the C library gave none.
  int GetWriteErrorNumber() const noexcept { return m_errorNumber; }
  // The path of the file opened (or refused) last, kept after CloseFile for messages.
  const TORVString& GetFilePath() const noexcept { return m_path; }

  // Logs the current locale (TORVInfo), then writes the declaration, the generator
  // comment and the "E-BOM" start tag.
  void WriteHeader();
  void WriteEnd();
  void WriteEOL();

  void OpenElementStart(const char* name);
  void OpenElementEnd();
  // A null name ends an empty element ("/>"); otherwise writes the end tag.
  void CloseElement(const char* name);

  // ` name="value"` with the value escaped and in UTF-8; nothing for an empty value.
  // Control characters (and the unit 0) become "_"; unpaired surrogates and the
  // non-characters U+FFFE and U+FFFF become U+FFFD, each with one warning line on
  // standard output.
  void WriteAttribute(const TORVString& name, const TORVString& value);
  // The complete start tag of a document element, line end included.
  void WriteAttributes(const TORVString& name, const TORVString& path, TORVString& type);
  // Appends the display attributes of an assembly node to an open start tag.
  void WriteAttributes(bool visible, bool suppressed, bool hasColor, unsigned long argb, bool hasTransparency,
                       bool hasConfiguration, const TORVString& configurationName, int layer,
                       const TORVString& pname, const TORVString& guid);

  // Packs red, green, blue and alpha (0 to 1) into 32-bit ARGB; 0 for a null pointer.
  unsigned long GetARGBColorHex(double* rgba);

  // Opens "Document", "Exposition", "Structure" and "Root"; the twelfth argument is
  // not written.
  void OpenAssembly(const TORVString& name, const TORVString& path, const TORVString& identifier,
                    const TORVUnit& unit, const TORVString& configurationName, bool hasConfiguration, bool visible,
                    bool suppressed, unsigned long argb, bool hasColor, int layer, const TORVString& pname,
                    const TORVString& guid);
  // Ends "Root", calls WriteReferences, ends "Structure" and "Exposition".
  void CloseAssembly();
  void CloseRootDocument();

  // Writes the "Child" start tag (no line end after it); children nest until CloseChild.
  void OpenChild(const TORVString& name, const TORVString& identifier, bool visible, bool suppressed,
                 bool hasColor, unsigned long argb, bool hasTransparency, bool hasConfiguration,
                 const TORVString& configurationName, int layer, const TORVString& pname, const TORVString& pid,
                 const TORVString& guid);
  void CloseChild();
  // The "Position" element of twelve values (matrix, then translation); nothing for null.
  void WriteTransform(double* transform);
  // WriteTransform, then the "RefLink" element.
  void WriteInstanceInfo(const TORVString& refLinkId, double* transform);

  // The start tag of a "Document", left open for the caller to end.
  void OpenDocument(const TORVString& name, const TORVString& identifier, const TORVString& path, bool generated,
                    int assemblyPathPref, bool versionSupported, TORVString version, TORVString unit,
                    bool withFileStatus, int documentType, TORVResult conversionResult);
  // A line end and the part's "Document" start tag, left open.
  void WritePartDefinitionOnly(const TORVString& name, const TORVString& identifier, const TORVString& path,
                               int documentType, TORVResult& conversionResult);
  // A complete "Document" with its "IssuedFrom", then a second start tag for the
  // issued-from file, left open.
  void WritePartDefinition(const TORVString& name, const TORVString& identifier, const TORVString& path,
                           TORVFilePath& issuedFromPath, bool versionSupported, TORVString version, TORVString unit,
                           int documentType, TORVResult conversionResult);
  // A line end and the sub-assembly's "Document" start tag, left open.
  void WriteSubassemblyDefinition(const TORVString& name, const TORVString& identifier, const TORVFilePath& path,
                                  bool generated, int assemblyPathPref, int documentType);
  // An empty "AlternativeDocument", marked Missing when no file exists at the path.
  void WriteAlternativeDocumentDetails(const TORVString& path, bool isGeneric);
  void WriteDocLink(const TORVString& id, const TORVString& type);

  // A complete "Reference" holding its "Rep" and "Shape".
  void WritePartReference(const TORVString& name, const TORVString& identifier, const TORVString& shapeId,
                          const TORVString& repName, const TORVString& pid);
  void WritePartShape(const TORVString& identifier, const TORVString& shapeId, const TORVString& repName);
  // A complete "Reference" without representation; the path is not written.
  void WriteSubassemblyReference(const TORVString& name, const TORVString& identifier, const TORVFilePath& path,
                                 const TORVString& pid);
  // A complete "Param"; value type 4 writes "YES"/"NO", 3 a decimal point, others
  // than 1 to 5 the type "1".
  void WriteUDAParam(const TORVString& name, const TORVString& value, const int& valueType);

  void OpenOccurrenceData(const int& count);
  // The "Occurrence" start tag, left open. Visibility, Suppressed and Pickable: 0 writes
  // "false", 1 "true", others nothing; Color and Transparency are written for the state 2.
  void WriteOccurrence(const TORVString& pid, int visibility, int suppressed, int pickable, int colorState,
                       int transparencyState, unsigned long argb);
  // The instance path is written only for two arrays of equal, non-zero length, and the
  // transform only with it.
  void WriteOccurrenceInfo(const TORVString& ownerName, const TORVString& ownerPid,
                           TORVDynamicArray<TORVString> instanceNames, TORVDynamicArray<TORVString> instancePids,
                           bool hasTransform, double* transform);
  void CloseOccurrence();
  void CloseOccurrenceData();

  void OpenAssemblyFeatureData(const int& count);
  // The "Feature" start tag (left open) and its "Tool".
  void OpenFeature(const TORVString& type, const TORVString& operationType, const TORVString& toolPid);
  void CloseFeature();
  void CloseAssemblyFeatureData();
  void OpenTargetOccurrences(const int& count);
  void WriteTargetOccurrence(const TORVString& pid, const TORVString& ownerPid);
  void CloseTargetOccurrences();
  // A complete cut-feature "Child" with position, reference link and affected children.
  void WriteCutFeature(const TORVString& name, const TORVString& identifier, const TORVString& refLinkId,
                       double* transform, const TORVDynamicArray<TORVString>& affectedChildren);

  void OpenExternalLinksData(const int& count);
  // The "ExternalLink" start tag, left open.
  void WriteExternalLink(const TORVString& filePath);
  void CloseExternalLink();
  void CloseExternalLinksData();

  void OpenReferencesData();
  // The "ReferenceData" start tag; Embedded "False"/"True" only for 0 and 1.
  void OpenReferenceData(const TORVString& name, const TORVString& pid, const TORVString& guid,
                         const int& worldOrientation, int embedded);
  void CloseReferenceData();
  void CloseReferencesData();

 private:
  TORVXMLWriteUtil(const TORVXMLWriteUtil&) = delete;
  TORVXMLWriteUtil& operator=(const TORVXMLWriteUtil&) = delete;

  static constexpr double SMALLEST_PRINTIBLE_DOUBLE = 5e-16;

  static TORVString GetRGBHexString(unsigned long argb);
  static TORVString GetTransparencyHexString(unsigned long argb);
  // One number as "%28.15lf" prints it; magnitudes below SMALLEST_PRINTIBLE_DOUBLE as 0.
  void WriteHighPrecisionDouble(double value);
  void WriteWorldOrientationAttribute(const TORVWorldOrientation& orientation);

  // Writes `size` bytes and remembers the first failure. Bytes gather in the writer's
  // own block, which goes to the file in one write when it is full and at the close.
  void Put(const char* text, std::size_t size) {
    if (size <= m_room) {
      std::memcpy(m_streamBuffer + m_filled, text, size);
      m_filled += size;
      m_room -= size;
      return;
    }
    PutThrough(text, size);
  }
  void PutThrough(const char* text, std::size_t size);
  // Hands the block's bytes to the file.
  void Drain();
  template <std::size_t N>
  void Put(const char (&literal)[N]) {
    Put(literal, N - 1);
  }
  // ` name="value"` for a literal name; nothing for an empty value.
  void PutAttribute(const char* name, std::size_t nameSize, const TORVString& value);
  template <std::size_t N>
  void PutAttribute(const char (&name)[N], const TORVString& value) {
    PutAttribute(name, N - 1, value);
  }
  // ` name="value"` for a literal name and a literal value that needs no escaping.
  void PutFixedAttribute(const char* name, const char* value);
  void PutIntAttribute(const char* name, long long value);
  // Room for `size` bytes in the reusable attribute buffer (grown on demand).
  char* Reserve(std::size_t size);
  // Appends the value escaped and encoded as UTF-8; answers the end of what it wrote.
  static char* AppendEscaped(const TORVString& value, char* out);
  void Fail(int errorNumber);
  void CloseStream();

  static constexpr std::size_t kStreamBufferSize = 256 * 1024;

  std::FILE* m_file = nullptr;
  char* m_streamBuffer = nullptr;
  // Free bytes in m_streamBuffer; 0 while there is no block, no open file or a failure,
  // so that every Put then takes PutThrough.
  std::size_t m_room = 0;
  std::size_t m_filled = 0;  // bytes in m_streamBuffer not yet handed to the file
  char* m_buffer = nullptr;
  std::size_t m_bufferSize = 0;
  bool m_failed = false;
  int m_errorNumber = 0;
  TORVString m_path;
};

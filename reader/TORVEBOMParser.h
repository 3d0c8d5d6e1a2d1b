#pragma once
#include "TORVEBOMExport.h"
#include "model/TORVEBOMHandles.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVFilePath.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"
#include "platform/base/TORVUnitValue.h"

class TORVEBOMDocumentObject;
class TORVEBOMObject;
class TORVXMLSAXDriver;
class TORVEBOMReferenceObject;
class TORVEBOMRepObject;
class TORVEBOMUserDefinedAttributesObject;

// Reads one E-BOM file into a model: Parse runs the SAX driver with a
// TORVEBOMSAXHandler, whose callbacks arrive at the element operations below, then
// resolves the model's links. The model built is handed to the caller of Parse and
// never deleted by the parser. One parser serves one load.
//
// The open Root and Child elements are kept as counted handles (innermost last), so
// a child that nothing else holds yet stays alive until its element ends. A
// reference that never reaches the model, and a representation that its reference
// did not keep, are deleted by the parser.
class TORVEBOM_EXPORT TORVEBOMParser : public TORVMemoryManaged {
 public:
  TORVEBOMParser();
  virtual ~TORVEBOMParser();
  TORVEBOMParser(const TORVEBOMParser&) = delete;
  TORVEBOMParser& operator=(const TORVEBOMParser&) = delete;

  // Reads the file at `path`; `model` receives the model built (null when the file
  // held no E-BOM element) whatever the result.
  virtual TORVResult Parse(TORVFilePath& path, TORVEBOMObject*& model);

  TORVUnit GetFileUnit() const { return m_fileUnit; }
  void SetFileUnit(const TORVUnit& unit) { m_fileUnit = unit; }

  // Element operations, called by the handler in document order.
  TORVResult StartEBOM();
  TORVResult StartDocument(TORVString& name, TORVString& type, TORVString& filePath, TORVString& identifier,
                           TORVString& sourceUuid, TORVString& missing);
  TORVResult EndDocument();
  TORVResult StartIssuedFrom();
  TORVResult StartStructure();
  TORVResult StartRoot(TORVString& name, TORVString& identifier, bool visible, bool suppressed,
                       TORVString& configName);
  TORVResult StartChild(TORVString& name, TORVString& identifier, bool visible, bool suppressed,
                        TORVString& configName, TORVString& colour, TORVString& transparency, int layer);
  TORVResult EndChild();
  // The identity texts of the Root or Child just started (the innermost open child);
  // called only when its tag carries one of them.
  TORVResult SetChildIdentity(const TORVString& pid, const TORVString& pname, const TORVString& guid);
  TORVResult StartPosition();
  // An element or attribute the handler does not take: counted on the model, when
  // there is one.
  void NoteUnreadName(const TORVString& name);
  TORVResult SetMatrixIndex(int index);
  // The text of a V or T element is gathered piece by piece (a comment or a processing
  // instruction may split it) and read once, whole, when the element ends.
  TORVResult ReadMatrixValue(TORVString text);
  // ReadMatrixValue without the copy of the text: what the handler calls.
  TORVResult ReadMatrixText(const TORVString& text);
  // The end of a V or T element: reads its gathered text into the matrix value; text
  // after it (up to the next V or T) is not read.
  TORVResult EndMatrixValue();
  TORVResult EndPosition();
  TORVResult SetRefLink(TORVString& id);
  TORVResult StartReference(TORVString& name, TORVString& identifier);
  // The PID of the reference just started; called only when its tag carries one.
  TORVResult SetReferencePID(const TORVString& pid);
  TORVResult EndReference();
  TORVResult StartRep(TORVString& name, TORVString& identifier);
  TORVResult EndRep();
  TORVResult SetShape(TORVString& id, TORVString& type);
  TORVResult StartUserDefinedAttribute(TORVString& name);
  TORVResult StartBIMAttribute(TORVString& name);
  TORVResult AddParam(TORVString& name, TORVString& value, TORVString& valueType);

  // True while character data would be read into the matrix (lets the handler skip
  // the copy of texts that are not read).
  bool IsReadingMatrixValue() const { return m_inPosition && m_matrixIndex >= 0 && m_matrixIndex < 12; }

 private:
  // Back to the state of a new parser, the model built so far deleted.
  void BeginAgain();
  TORVEBOMChildObject* TopChild() const;
  void ResetPosition();
  void DropCurrentReference();
  void DropStrayRep();
  TORVResult StartPropertySet(TORVString& name, bool bim);
  // A Root whose document has a root assembly already: warns and records it on the model.
  void NoteReplacedRoot(TORVEBOMDocumentObject& root);

  TORVEBOMObject* m_model;
  TORVEBOMDocumentObjectHandle m_currentDocument;
  TORVEBOMReferenceObject* m_currentReference;
  TORVEBOMRepObject* m_currentRep;
  TORVDynamicArray<TORVEBOMChildObjectHandle> m_openChildren;
  bool m_inPosition;
  double m_matrix[12];
  int m_matrixIndex;
  TORVString m_matrixText;  // the text of the open V or T element so far, when it has some
  bool m_hasMatrixText = false;
  TORVUnit m_fileUnit;
  // A representation that its reference did not keep (owned here until its end).
  TORVEBOMRepObject* m_strayRep;
  // Set while Parse runs when plain decimals may be read without the C library.
  bool m_plainDecimals;
  // The driver while Parse runs, asked for the line of a replacing Root.
  const TORVXMLSAXDriver* m_driver = nullptr;
};

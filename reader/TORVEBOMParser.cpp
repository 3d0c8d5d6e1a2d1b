/*
 * Turns the element events of one E-BOM file into a TORVEBOMObject model. A start event creates an
 * object and makes it current, later events fill whatever is current, and the end event files it
 * or lets it go. Nodes live on a stack, m_openChildren, whose top receives positions, links,
 * identity and property sets; documents, references and representations have one current slot
 * each. An event that lacks the context it needs is skipped and still answers TORV_S_OK. When the
 * driver is done, Parse discards what is still open and resolves the links.
 */
#include "reader/TORVEBOMParser.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMIssuedFromObject.h"
#include "model/TORVEBOMReferenceObject.h"
#include "model/TORVEBOMRepObject.h"
#include "model/TORVEBOMUserDefinedAttributesObject.h"
#include "platform/base/TORVMessages.h"
#include "platform/base/TORVNumFormatter.h"
#include "platform/base/TORVProperty.h"
#include "platform/xmltk/TORVXMLSAXDriver.h"
#include "reader/internal/TORVEBOMNumberScanner.h"
#include "reader/TORVEBOMSAXHandler.h"
#include "registry/TORVEBOMObject.h"

namespace {
// The instances below `assembly`, counted without recursion.
std::int32_t InstancesBelow(const TORVEBOMChildObjectHandle& assembly) {
  // The start node itself is not counted: a root with two children, one of which has a child of
  // its own, gives 3. The explicit stack keeps deep nesting off the call stack.
  std::int32_t count = 0;
  TORVDynamicArray<TORVEBOMChildObjectHandle> open;
  open.Add(assembly);
  TORVEBOMChildObjectHandle next;
  while (open.PopBack(next)) {
    int children = 0;
    next->GetChildCount(children);
    for (int i = 0; i < children; ++i) {
      TORVEBOMChildObjectHandle child;
      next->GetChild(i, child);
      if (!child.IsValid()) continue;
      ++count;
      open.Add(child);
    }
  }
  return count;
}

// Gives a new property set to a carrier (a document or a child) and makes it the
// carrier's current set.
template <class Carrier>
void AddSetTo(Carrier* carrier, TORVEBOMUserDefinedAttributesObject* set, bool bim) {
  if (bim) {
    carrier->AddBIMPropertySet(set);
  } else {
    carrier->AddPropertySet(set);
  }
  // AddParam asks the carrier for its current set, so without this the Params that follow would
  // miss the new one.
  carrier->SetCurrentSet(set);
}

// A new node with the attributes that a Root and a Child element share.
TORVEBOMChildObjectHandle NewNode(TORVString& name, TORVString& identifier, bool visible, bool suppressed,
                                  TORVString& configName) {
  TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
  child->SetName(name);
  child->SetIdentifier(identifier);
  child->SetVisible(visible);
  child->SetSuppressed(suppressed);
  child->SetConfigName(configName);
  return child;
}
}  // namespace

TORVEBOMParser::TORVEBOMParser()
    : m_model(nullptr),
      m_currentReference(nullptr),
      m_currentRep(nullptr),
      m_inPosition(false),
      m_matrix{},
      m_matrixIndex(-1),
      m_fileUnit(TORV_UNIT_NONE),
      m_strayRep(nullptr),
      m_plainDecimals(false) {}

TORVEBOMParser::~TORVEBOMParser() {
  // The model is not deleted: it belongs to whoever received it from Parse.
  DropCurrentReference();
  DropStrayRep();
}

TORVResult TORVEBOMParser::Parse(TORVFilePath& path, TORVEBOMObject*& model) {
  TORVResult result;
  {
    TORVEBOMSAXHandler handler(this);
    TORVXMLSAXDriver driver(&handler);
    // Asked once for the whole file; EndMatrixValue hands the answer to the scanner of each matrix
    // value.
    m_plainDecimals = TORVEBOMNumberScanner::PlainDecimalsReadAlike();
    // The driver lives only inside this block, so the pointer is cleared again before the block
    // ends.
    m_driver = &driver;
    // The driver's fast road may give the file to expat after it has made calls: the
    // reading then begins again from nothing.
    driver.SetRestart([this] { BeginAgain(); });
    result = driver.Parse(path);
    m_driver = nullptr;
    m_plainDecimals = false;
  }
  // What the file left open is not part of the model.
  DropCurrentReference();
  DropStrayRep();
  m_openChildren.Clear();
  if (m_model != nullptr) {
    // SetRefLink and SetShape only store ids. Resolving them after the whole file is read lets an
    // id come before the thing it names. This also runs on a partly read model when the driver
    // reported a failure.
    result &= m_model->ResolveRefLinks(path);
    result &= m_model->ResolveShapeLinks();
  } else {
    result &= TORVResult(TORV_E_NOTDONE);
  }
  // The caller gets the model even when the result is a failure. m_model keeps the same address,
  // and StartEBOM and BeginAgain delete what it points to, so a parser must not be used for a
  // second file.
  model = m_model;
  if (result.IsFailure()) TORVError::Printf("XML Parsing of %s failed.\n", TORVStringAsciiCharUtil(path.GetString(), false, '_').c_str());
  return result;
}

void TORVEBOMParser::BeginAgain() {
  m_openChildren.Clear();
  m_currentDocument = TORVEBOMDocumentObjectHandle();
  DropCurrentReference();
  DropStrayRep();
  m_currentRep = nullptr;
  // Parse hands the model out only after the driver returns, so during a restart it still belongs
  // to the parser.
  delete m_model;
  m_model = nullptr;
  ResetPosition();
  m_matrixText.clear();
  m_fileUnit = TORV_UNIT_NONE;
}

TORVEBOMChildObject* TORVEBOMParser::TopChild() const {
  // On an empty stack the index is -1, for which At is expected to answer null; callers take a
  // null as "no node is open".
  const TORVEBOMChildObjectHandle* top = m_openChildren.At(m_openChildren.GetCount() - 1);
  return top == nullptr ? nullptr : static_cast<TORVEBOMChildObject*>(*top);
}

void TORVEBOMParser::ResetPosition() {
  m_inPosition = false;
  m_matrixIndex = -1;
  m_hasMatrixText = false;
  // Values that the next Position leaves out thus count as 0 instead of keeping those of the
  // previous node.
  for (double& value : m_matrix) value = 0.0;
}

void TORVEBOMParser::DropCurrentReference() {
  if (m_currentReference == nullptr) return;
  // Its representations go with it, and the current one is either among them or stray.
  if (m_currentRep != m_strayRep) m_currentRep = nullptr;
  delete m_currentReference;
  m_currentReference = nullptr;
}

void TORVEBOMParser::DropStrayRep() {
  if (m_strayRep == nullptr) return;
  // Both pointers name the same object here; clearing the current one keeps SetShape from writing
  // to a deleted representation.
  if (m_currentRep == m_strayRep) m_currentRep = nullptr;
  delete m_strayRep;
  m_strayRep = nullptr;
}

TORVResult TORVEBOMParser::StartEBOM() {
  // A second E-BOM element starts a new model; the earlier one is not kept.
  delete m_model;
  // Before the first E-BOM element m_model is null: documents and references that end then are not
  // added, and a file without the element makes Parse add TORV_E_NOTDONE to its result.
  m_model = new TORVEBOMObject();
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartDocument(TORVString& name, TORVString& type, TORVString& filePath,
                                         TORVString& identifier, TORVString& sourceUuid, TORVString& missing) {
  TORVEBOMDocumentObjectHandle document(new TORVEBOMDocumentObject());
  document->SetName(name);
  document->SetType(type);
  document->SetFilePath(filePath);
  document->SetIdentifier(identifier);
  document->SetSourceUuid(sourceUuid);
  document->SetFilePathMissing(missing);
  // Held here until EndDocument files it by its kind; StartStructure may give it to the model
  // earlier.
  m_currentDocument = document;
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::EndDocument() {
  if (!m_currentDocument.IsValid() || m_model == nullptr) return TORV_S_OK;
  // The tests run in order, so the root kind wins. A document that is none of the three is not
  // added here.
  if (m_currentDocument->IsRoot()) {
    m_model->SetRootDocument(m_currentDocument);
  } else if (m_currentDocument->IsReference()) {
    m_model->AddReferenceDocument(m_currentDocument);
  } else if (m_currentDocument->IsDefinition()) {
    m_model->AddDefinitionDocument(m_currentDocument);
  }
  m_currentDocument = TORVEBOMDocumentObjectHandle();
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartIssuedFrom() {
  if (!m_currentDocument.IsValid()) return TORV_S_OK;
  m_currentDocument->SetIssuedFrom(new TORVEBOMIssuedFromObject());
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartStructure() {
  // Done before the Document element ends, because StartRoot asks the model for its root document
  // to attach the node tree to.
  if (m_model != nullptr) m_model->SetRootDocument(m_currentDocument);
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartRoot(TORVString& name, TORVString& identifier, bool visible, bool suppressed,
                                     TORVString& configName) {
  if (m_model == nullptr) return TORV_S_OK;
  TORVEBOMChildObjectHandle child = NewNode(name, identifier, visible, suppressed, configName);
  for (double& value : m_matrix) value = 0.0;
  // Indices 0 to 8 hold V1 to V9 and 9 to 11 hold T1 to T3, so 0, 4 and 8 are the diagonal: the
  // root starts with the identity and no shift, until a Position of its own replaces it.
  m_matrix[0] = m_matrix[4] = m_matrix[8] = 1.0;
  child->SetTransform(m_matrix);
  // Pushed even if no root document is found below, so that the EndChild of this element pops its
  // own entry.
  m_openChildren.Add(child);
  TORVEBOMDocumentObjectHandle root;
  m_model->GetRootDocument(root);
  if (root.IsValid()) {
    // Must come before SetRootAssembly, which puts the new node in the place of the one to be
    // counted.
    NoteReplacedRoot(*root);
    root->SetRootAssembly(child);
  }
  // m_matrix only served to pass the identity; left in place, its ones would show up in a Position
  // that omits V1, V5 or V9.
  ResetPosition();
  return TORV_S_OK;
}

void TORVEBOMParser::NoteReplacedRoot(TORVEBOMDocumentObject& root) {
  TORVEBOMChildObjectHandle earlier;
  root.GetRootAssembly(earlier);
  if (!earlier.IsValid()) return;
  TORVEBOMReplacedRoot replaced;
  replaced.line = m_driver != nullptr ? m_driver->GetCurrentLine() : 0;
  replaced.instances = InstancesBelow(earlier);
  m_model->AddReplacedRoot(replaced);
  // The fixed words take fewer than 100 characters and each number at most 11, so the text fits.
  char text[200];
  std::snprintf(text, sizeof text,
                "The Root element at line %d replaces the root assembly read before it: %d instances dropped",
                static_cast<int>(replaced.line), static_cast<int>(replaced.instances));
  TORVWarningEvent::Fire(text);
}

TORVResult TORVEBOMParser::StartChild(TORVString& name, TORVString& identifier, bool visible, bool suppressed,
                                      TORVString& configName, TORVString& colour, TORVString& transparency,
                                      int layer) {
  TORVEBOMChildObjectHandle child = NewNode(name, identifier, visible, suppressed, configName);
  child->SetColor(colour, transparency);
  // The handler passes -1 for a tag without a layer; 0 and negative values leave the layer of the
  // new node untouched.
  if (layer > 0) child->SetLayer(layer);
  // Fetched before the push below, after which the top would be the child itself. A child with no
  // open parent is held by the stack alone.
  TORVEBOMChildObject* parent = TopChild();
  if (parent != nullptr) parent->AddChild(child);
  m_openChildren.Add(child);
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::SetChildIdentity(const TORVString& pid, const TORVString& pname, const TORVString& guid) {
  TORVEBOMChildObject* child = TopChild();
  if (child == nullptr) return TORV_S_OK;
  child->SetPID(pid);
  child->SetPName(pname);
  child->SetGUID(guid);
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::EndChild() {
  // Serves Root and Child alike. The local handle gives up the stack's share on return, so a node
  // lives on only if something else holds it.
  TORVEBOMChildObjectHandle top;
  m_openChildren.PopBack(top);  // an empty stack stays empty
  return TORV_S_OK;
}

void TORVEBOMParser::NoteUnreadName(const TORVString& name) {
  if (m_model != nullptr) m_model->NoteUnreadName(name);
}

TORVResult TORVEBOMParser::StartPosition() {
  // Matrix text is read only with this flag set and an index from 0 to 11: a V5 (index 4) outside
  // a Position is ignored.
  m_inPosition = true;
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::SetMatrixIndex(int index) {
  m_matrixIndex = index;
  m_hasMatrixText = false;
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::ReadMatrixValue(TORVString text) { return ReadMatrixText(text); }

TORVResult TORVEBOMParser::ReadMatrixText(const TORVString& text) {
  if (!IsReadingMatrixValue()) return TORV_S_OK;
  // The block of the text kept is reused from value to value.
  if (m_hasMatrixText) {
    // Pieces are joined before any number is read: "1." and "5" split by a comment give 1.5, not
    // two values.
    m_matrixText += text;
  } else {
    // The text of the previous value is still in m_matrixText, so m_hasMatrixText, not its length,
    // tells whether there is text for this one.
    m_matrixText = text;
    m_hasMatrixText = true;
  }
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::EndMatrixValue() {
  // An element without text is not scanned, and its slot keeps what it had: 0 after a reset, or
  // the value of an earlier element of the same name in this Position.
  if (IsReadingMatrixValue() && m_hasMatrixText)
    TORVEBOMNumberScanner(m_plainDecimals).Scan(m_matrixText, m_matrix[m_matrixIndex]);
  m_hasMatrixText = false;
  // Turns reading off, so the white space between two matrix elements is not gathered.
  m_matrixIndex = -1;
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::EndPosition() {
  TORVEBOMChildObject* child = TopChild();
  if (child != nullptr) {
    child->SetTransform(m_matrix);
    // Tells a placement given by the file from one that was only preset, such as the identity from
    // StartRoot.
    child->SetHasPosition(true);
  }
  ResetPosition();
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::SetRefLink(TORVString& id) {
  TORVEBOMChildObject* child = TopChild();
  if (child != nullptr) child->SetRefLinkId(id);
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartReference(TORVString& name, TORVString& identifier) {
  DropCurrentReference();  // one that never ended is not kept
  m_currentReference = new TORVEBOMReferenceObject();
  m_currentReference->SetName(name);
  m_currentReference->SetIdentifier(identifier);
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::SetReferencePID(const TORVString& pid) {
  if (m_currentReference != nullptr) m_currentReference->SetPID(pid);
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::EndReference() {
  // Without a model the reference stays current, and DropCurrentReference deletes it later.
  if (m_currentReference == nullptr || m_model == nullptr) return TORV_S_OK;
  m_model->AddReference(m_currentReference);
  // The model has the reference now; a pointer left here would make DropCurrentReference delete it
  // too.
  m_currentReference = nullptr;
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartRep(TORVString& name, TORVString& identifier) {
  if (m_currentReference == nullptr) return TORV_S_OK;
  // Only one stray can be tracked, so one whose element never ended is deleted before the pointer
  // is used again.
  DropStrayRep();
  auto* rep = new TORVEBOMRepObject();
  rep->SetName(name);
  rep->SetIdentifier(identifier);
  m_currentReference->AddRep(rep);
  // The reference keeps a LIGHT or DETAILED representation; any other stays ours.
  TORVEBOMRepObject* light = nullptr;
  TORVEBOMRepObject* detailed = nullptr;
  m_currentReference->GetLightRep(light);
  m_currentReference->GetDetailedRep(detailed);
  // If neither getter answers with this object, the parser has to delete it. It still becomes
  // current, so its Shape is taken as usual until EndRep.
  if (rep != light && rep != detailed) m_strayRep = rep;
  m_currentRep = rep;
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::EndRep() {
  m_currentRep = nullptr;
  DropStrayRep();
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::SetShape(TORVString& id, TORVString& type) {
  if (m_currentRep == nullptr) return TORV_S_OK;
  m_currentRep->SetShapeId(id);
  m_currentRep->SetShapeType(type);
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartPropertySet(TORVString& name, bool bim) {
  TORVEBOMChildObject* child = TopChild();
  if (child == nullptr && !m_currentDocument.IsValid()) return TORV_S_OK;
  // Created only once a carrier is certain, since a set without one would have no owner.
  auto* set = new TORVEBOMUserDefinedAttributesObject(name);
  // An open node goes before the document, whose own sets are reached only while no node is open.
  if (child != nullptr) {
    AddSetTo(child, set, bim);
  } else {
    AddSetTo(static_cast<TORVEBOMDocumentObject*>(m_currentDocument), set, bim);
  }
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartUserDefinedAttribute(TORVString& name) { return StartPropertySet(name, false); }

TORVResult TORVEBOMParser::StartBIMAttribute(TORVString& name) { return StartPropertySet(name, true); }

TORVResult TORVEBOMParser::AddParam(TORVString& name, TORVString& value, TORVString& valueType) {
  std::int32_t type = -1;
  TORVStrToNumFormatter("C").FormatStrToInt32_t(valueType, type);
  // Only the upper bound is tested: 6 and above are skipped, while a negative type, such as the -1
  // set above, passes and the property is still added.
  if (type > 5) return TORV_S_OK;
  TORVEBOMChildObject* child = TopChild();
  TORVEBOMUserDefinedAttributesObject* set = nullptr;
  if (child != nullptr) {
    // Only the innermost node is asked: if it has no current set the Param is skipped, even when
    // the document or an outer node has one.
    set = child->GetCurrentSet();
  } else if (m_currentDocument.IsValid()) {
    set = m_currentDocument->GetCurrentSet();
  }
  if (set == nullptr) return TORV_S_OK;
  auto* property = new TORVProperty(name, type, value);
  set->AddToPropertyArray(property);
  return TORV_S_OK;
}

#include "reader/TORVEBOMParser.h"

#include <cfenv>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cstdint>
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
#include "reader/TORVEBOMSAXHandler.h"
#include "registry/TORVEBOMObject.h"

namespace {
// Scans one double from the start of the text with the C library (leading blanks, the
// numeric locale in force); false when the text holds no number.
bool ScanDoubleWithLibrary(const TORVString& text, double& value) {
  TORVStringAsciiCharUtil ascii(text, false, '_');
  char* end = nullptr;
  double scanned = std::strtod(ascii.c_str(), &end);
  if (end == ascii.c_str()) return false;
  value = scanned;
  return true;
}

bool IsBlank(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

enum class Scan { Number, NoNumber, Other };

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kWholePowersOfTen[] = {1ull,
                                               10ull,
                                               100ull,
                                               1000ull,
                                               10000ull,
                                               100000ull,
                                               1000000ull,
                                               10000000ull,
                                               100000000ull,
                                               1000000000ull,
                                               10000000000ull,
                                               100000000000ull,
                                               1000000000000ull,
                                               10000000000000ull,
                                               100000000000000ull,
                                               1000000000000000ull,
                                               10000000000000000ull,
                                               100000000000000000ull,
                                               1000000000000000000ull,
                                               10000000000000000000ull};
constexpr std::uint64_t kLargestExact = std::uint64_t{1} << 53;
constexpr int kMostDigits = 19;  // a whole number of 19 digits fits 64 bits

// The digits of a plain decimal as they are read: the number they make while it fits,
// and the same number without its trailing zeros.
struct Digits {
  std::uint64_t whole = 0;
  std::uint64_t withoutTrailingZeros = 0;
  int count = 0;
  int trailingZeros = 0;

  // Reads digits from `i` on; answers where they end.
  std::size_t Read(const char16_t* units, std::size_t i, std::size_t end) {
    for (; i < end; ++i) {
      const auto digit = static_cast<unsigned>(units[i]) - u'0';
      if (digit > 9) break;
      if (count < kMostDigits) whole = whole * 10 + digit;
      ++count;
      trailingZeros = digit == 0 ? trailingZeros + 1 : 0;
      if (digit != 0) withoutTrailingZeros = whole;
    }
    return i;
  }
};

// The form the writer produces and nearly every file holds ("   -12.500000000000000"):
// blanks, a minus, digits with at most one point, and nothing after it that could
// extend a number; also a text of blanks only (the line ends between V and T elements),
// which holds no number. Read straight from the units, without a copy of the text and
// without the C library, to the same value: where the digits without their trailing
// zeros make a whole number up to 2^53 and at most 22 decimals follow the point, one
// division of two exact doubles rounds correctly, as the library does; other plain
// numbers go through from_chars, which rounds correctly too. Anything else (exponents,
// hexadecimal, inf, nan, a plus, more characters than the buffer holds) answers Other
// and is left to the C library.
Scan ScanPlainDecimal(const TORVString& text, double& value) {
  constexpr std::size_t kLongest = 64;  // well inside the range of a double either way
  const char16_t* units = text.data();
  const std::size_t count = static_cast<std::size_t>(text.length());
  std::size_t i = 0;
  while (i < count && IsBlank(units[i])) ++i;
  if (i == count) return Scan::NoNumber;
  const std::size_t start = i;
  const bool negative = units[i] == u'-';
  if (negative) ++i;
  Digits digits;
  i = digits.Read(units, i, count);
  int decimals = 0;
  if (i < count && units[i] == u'.') {
    const int before = digits.count;
    i = digits.Read(units, i + 1, count);
    decimals = digits.count - before;
  }
  if (digits.count == 0 || i - start >= kLongest) return Scan::Other;
  if (i < count) {
    const char16_t next = units[i];
    if (next == u'e' || next == u'E' || next == u'x' || next == u'X' || next == u'p' || next == u'P') return Scan::Other;
  }
  if (digits.count <= kMostDigits) {
    // Trailing zeros of the decimals change nothing; dropping them keeps more numbers exact.
    std::uint64_t whole = digits.whole;
    if (digits.trailingZeros >= decimals) {
      whole = digits.withoutTrailingZeros * kWholePowersOfTen[digits.trailingZeros - decimals];
      decimals = 0;
    } else if (digits.trailingZeros > 0) {
      whole = digits.withoutTrailingZeros;
      decimals -= digits.trailingZeros;
    }
    if (whole <= kLargestExact && decimals <= 22) {
      const double magnitude = static_cast<double>(whole) / kPowersOfTen[decimals];
      value = negative ? -magnitude : magnitude;
      return Scan::Number;
    }
  }
  char plain[kLongest];
  const std::size_t size = i - start;
  for (std::size_t k = 0; k < size; ++k) plain[k] = static_cast<char>(units[start + k]);
  double scanned = 0.0;
  const std::from_chars_result done = std::from_chars(plain, plain + size, scanned);
  if (done.ec != std::errc() || done.ptr != plain + size) return Scan::Other;
  value = scanned;
  return Scan::Number;
}

// The plain form may be read without the C library only where the library would read
// it alike: a decimal point '.' and rounding to nearest.
bool PlainDecimalsAsTheLibraryReadsThem() {
  const std::lconv* conventions = std::localeconv();
  return FLT_EVAL_METHOD == 0 && conventions != nullptr && conventions->decimal_point != nullptr &&
         std::strcmp(conventions->decimal_point, ".") == 0 && std::fegetround() == FE_TONEAREST;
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
  carrier->SetCurrentSet(set);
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
  m_model = nullptr;  // belongs to whoever received it from Parse
  DropCurrentReference();
  DropStrayRep();
  m_currentRep = nullptr;
}

TORVResult TORVEBOMParser::Parse(TORVFilePath& path, TORVEBOMObject*& model) {
  TORVResult result;
  {
    TORVEBOMSAXHandler handler(this);
    TORVXMLSAXDriver driver(&handler);
    m_plainDecimals = PlainDecimalsAsTheLibraryReadsThem();
    result = driver.Parse(path);
    m_plainDecimals = false;
  }
  // What the file left open is not part of the model.
  DropCurrentReference();
  DropStrayRep();
  m_openChildren.Clear();
  if (m_model != nullptr) {
    result &= m_model->ResolveRefLinks(path);
    result &= m_model->ResolveShapeLinks();
  } else {
    result &= TORVResult(TORV_E_NOTDONE);
  }
  model = m_model;
  if (result.IsFailure()) TORVError::Printf("XML Parsing of %s failed.\n", TORVStringAsciiCharUtil(path.GetString(), false, '_').c_str());
  return result;
}

TORVEBOMChildObject* TORVEBOMParser::TopChild() const {
  const TORVEBOMChildObjectHandle* top = m_openChildren.At(m_openChildren.GetCount() - 1);
  return top == nullptr ? nullptr : static_cast<TORVEBOMChildObject*>(*top);
}

void TORVEBOMParser::ResetPosition() {
  m_inPosition = false;
  m_matrixIndex = -1;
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
  if (m_currentRep == m_strayRep) m_currentRep = nullptr;
  delete m_strayRep;
  m_strayRep = nullptr;
}

TORVResult TORVEBOMParser::StartEBOM() {
  // A second E-BOM element starts a new model; the earlier one is not kept.
  delete m_model;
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
  m_currentDocument = document;
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::EndDocument() {
  if (!m_currentDocument.IsValid() || m_model == nullptr) return TORV_S_OK;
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
  if (m_model != nullptr) m_model->SetRootDocument(m_currentDocument);
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartRoot(TORVString& name, TORVString& identifier, bool visible, bool suppressed,
                                     TORVString& configName) {
  if (m_model == nullptr) return TORV_S_OK;
  TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
  child->SetName(name);
  child->SetIdentifier(identifier);
  child->SetVisible(visible);
  child->SetSuppressed(suppressed);
  child->SetConfigName(configName);
  for (double& value : m_matrix) value = 0.0;
  m_matrix[0] = m_matrix[4] = m_matrix[8] = 1.0;
  child->SetTransform(m_matrix);
  m_openChildren.Add(child);
  TORVEBOMDocumentObjectHandle root;
  m_model->GetRootDocument(root);
  if (root.IsValid()) root->SetRootAssembly(child);
  ResetPosition();
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartChild(TORVString& name, TORVString& identifier, bool visible, bool suppressed,
                                      TORVString& configName, TORVString& colour, TORVString& transparency,
                                      int layer) {
  TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
  child->SetName(name);
  child->SetIdentifier(identifier);
  child->SetVisible(visible);
  child->SetSuppressed(suppressed);
  child->SetConfigName(configName);
  child->SetColor(colour, transparency);
  if (layer > 0) child->SetLayer(layer);
  TORVEBOMChildObject* parent = TopChild();
  if (parent != nullptr) parent->AddChild(child);
  m_openChildren.Add(child);
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::EndChild() {
  TORVEBOMChildObjectHandle top;
  m_openChildren.PopBack(top);  // an empty stack stays empty
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartPosition() {
  m_inPosition = true;
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::SetMatrixIndex(int index) {
  m_matrixIndex = index;
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::ReadMatrixValue(TORVString text) { return ReadMatrixText(text); }

TORVResult TORVEBOMParser::ReadMatrixText(const TORVString& text) {
  if (!IsReadingMatrixValue()) return TORV_S_OK;
  double& value = m_matrix[m_matrixIndex];
  if (!m_plainDecimals || ScanPlainDecimal(text, value) == Scan::Other) ScanDoubleWithLibrary(text, value);
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::EndPosition() {
  TORVEBOMChildObject* child = TopChild();
  if (child != nullptr) child->SetTransform(m_matrix);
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

TORVResult TORVEBOMParser::EndReference() {
  if (m_currentReference == nullptr || m_model == nullptr) return TORV_S_OK;
  m_model->AddReference(m_currentReference);
  m_currentReference = nullptr;
  return TORV_S_OK;
}

TORVResult TORVEBOMParser::StartRep(TORVString& name, TORVString& identifier) {
  if (m_currentReference == nullptr) return TORV_S_OK;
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
  auto* set = new TORVEBOMUserDefinedAttributesObject(name);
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
  if (type > 5) return TORV_S_OK;
  TORVEBOMChildObject* child = TopChild();
  TORVEBOMUserDefinedAttributesObject* set = nullptr;
  if (child != nullptr) {
    set = child->GetCurrentSet();
  } else if (m_currentDocument.IsValid()) {
    set = m_currentDocument->GetCurrentSet();
  }
  if (set == nullptr) return TORV_S_OK;
  auto* property = new TORVProperty(name, type, value);
  set->AddToPropertyArray(property);
  return TORV_S_OK;
}

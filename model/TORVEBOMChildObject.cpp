/*
 * Keeps the state of one assembly node and does by hand the reference counting that handles would
 * do for its children and documents. Counts are raised when a pointer is stored; on removal or
 * destruction Adopt turns the pointer back into a handle, which goes to a release queue instead of
 * being dropped on the spot. Texts are passed on to one packed block, and property sets to a lists
 * object that exists only once something has been put in it. Colour is stored in parts by SetColor
 * and put together by GetColor.
 */
#include "model/TORVEBOMChildObject.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "model/internal/TORVEBOMReleaseQueue.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMPropertySetLists.h"
#include "model/TORVEBOMUserDefinedAttributesObject.h"
#include "platform/base/TORVRGBColor.h"

namespace {
// A handle that takes over one count held through a raw pointer.
TORVReferenceHandle Adopt(TORVReferenceCount* object) {
  TORVReferenceHandle handle(object);
  // The handle has raised the count for itself, so this gives up the pointer's share: 1, then 2,
  // then 1 again. Lowering first would free an object whose only count is the pointer's.
  if (object != nullptr) object->LowerReference();
  return handle;
}

// What assigning a handle does, for a pointer that holds one count.
void Hold(TORVEBOMDocumentObject*& slot, TORVEBOMDocumentObject* document) {
  // Raised before the old one is lowered, so that setting the document already held cannot free
  // it. The slot is also rewritten first, because lowering may run a destructor.
  if (document != nullptr) document->RaiseReference();
  TORVEBOMDocumentObject* old = slot;
  slot = document;
  if (old != nullptr) old->LowerReference();
}
}  // namespace

// The raw pointers, numbers and bit-fields have no initialisers in the class, so a new one must be
// listed here or it starts with an indeterminate value.
TORVEBOMChildObject::TORVEBOMChildObject()
    : TORVObject("TORVEBOMChildObject"),
      m_transform{},
      m_reference(nullptr),
      m_document(nullptr),
      m_sourceDocument(nullptr),
      m_propertySets(nullptr),
      m_rgb{},
      m_transparency(0),
      m_layer(-1),
      m_visible(true),
      m_suppressed(false),
      m_hasColour(false),
      m_hasTransparency(false),
      m_walkMark(false),
      m_hasPosition(false) {}

TORVEBOMChildObject::~TORVEBOMChildObject() {
  if (m_propertySets != nullptr) {
    m_propertySets->DeleteSets();
    delete m_propertySets;
  }
  // Counts go through the queue so that a chain of any depth is freed by one flat
  // loop. The last one deferred is released first: source document, document, then
  // the children in index order.
  TORVEBOMReleaseQueue queue;
  // Walked backwards because the queue releases the last deferred first: with three children the
  // order in is 2, 1, 0, document, source, and the order out is source, document, 0, 1, 2.
  for (int i = m_children.GetCount() - 1; i >= 0; --i) {
    TORVReferenceHandle child = Adopt(m_children[i]);
    queue.Defer(child);
  }
  // Drops bare pointers only; their counts have already moved to the handles above.
  m_children.Clear();
  TORVReferenceHandle document = Adopt(m_document);
  TORVReferenceHandle source = Adopt(m_sourceDocument);
  m_document = m_sourceDocument = nullptr;
  queue.Defer(document);
  queue.Defer(source);
}

void TORVEBOMChildObject::AddChild(const TORVEBOMChildObjectHandle& child) {
  TORVEBOMChildObject* added = child;
  if (added == nullptr) return;
  // The count is taken before the pointer is stored, and given back if the array could not take
  // it.
  added->RaiseReference();
  if (!m_children.Add(added)) added->LowerReference();
}

void TORVEBOMChildObject::GetChildCount(int& count) { count = m_children.GetCount(); }

void TORVEBOMChildObject::GetChild(int index, TORVEBOMChildObjectHandle& out) {
  TORVEBOMChildObject* const* slot = m_children.At(index);
  // The new handle takes a count of its own, so the caller may keep the child after it is removed
  // here.
  out = TORVEBOMChildObjectHandle(slot == nullptr ? nullptr : *slot);
}

void TORVEBOMChildObject::RemoveChildAt(int index) {
  TORVEBOMChildObject** slot = m_children.At(index);
  if (slot == nullptr) return;
  // Take the child out before letting it go: its release may run any destructor,
  // and this object is not touched after that.
  TORVReferenceHandle removed = Adopt(*slot);
  m_children.RemoveAt(index);
  TORVEBOMReleaseQueue queue;
  queue.Defer(removed);
}

void TORVEBOMChildObject::GetName(TORVString& out) { m_texts.Get(TORVEBOMChildTexts::kName, out); }
void TORVEBOMChildObject::SetName(const TORVString& value) { m_texts.Set(TORVEBOMChildTexts::kName, value); }
void TORVEBOMChildObject::GetIdentifier(TORVString& out) { m_texts.Get(TORVEBOMChildTexts::kIdentifier, out); }

void TORVEBOMChildObject::SetIdentifier(const TORVString& value) {
  // An identifier equal to a name already set needs no new block, only a flag and a length. With
  // "Bolt" for both and no other text, the block stays at 14 bytes: two of flags, four 16-bit
  // lengths and four one-byte units.
  m_texts.Set(TORVEBOMChildTexts::kIdentifier, value);
}

void TORVEBOMChildObject::GetConfigName(TORVString& out) { m_texts.Get(TORVEBOMChildTexts::kConfigName, out); }

void TORVEBOMChildObject::SetConfigName(const TORVString& value) {
  m_texts.Set(TORVEBOMChildTexts::kConfigName, value);
}

void TORVEBOMChildObject::GetRefLinkId(TORVString& out) { m_texts.Get(TORVEBOMChildTexts::kRefLinkId, out); }
void TORVEBOMChildObject::SetRefLinkId(TORVString& value) { m_texts.Set(TORVEBOMChildTexts::kRefLinkId, value); }

void TORVEBOMChildObject::GetPID(TORVString& out) const { m_texts.Get(TORVEBOMChildTexts::kPID, out); }
// The first identity text widens the block's header from four lengths to seven, from 10 to 16
// bytes with 16-bit lengths.
void TORVEBOMChildObject::SetPID(const TORVString& value) { m_texts.Set(TORVEBOMChildTexts::kPID, value); }
void TORVEBOMChildObject::GetPName(TORVString& out) const { m_texts.Get(TORVEBOMChildTexts::kPName, out); }
void TORVEBOMChildObject::SetPName(const TORVString& value) { m_texts.Set(TORVEBOMChildTexts::kPName, value); }
void TORVEBOMChildObject::GetGUID(TORVString& out) const { m_texts.Get(TORVEBOMChildTexts::kGUID, out); }
void TORVEBOMChildObject::SetGUID(const TORVString& value) { m_texts.Set(TORVEBOMChildTexts::kGUID, value); }

bool TORVEBOMChildObject::GetVisible() { return m_visible; }
void TORVEBOMChildObject::SetVisible(const bool& value) { m_visible = value; }
bool TORVEBOMChildObject::GetSuppressed() { return m_suppressed; }
void TORVEBOMChildObject::SetSuppressed(const bool& value) { m_suppressed = value; }
int TORVEBOMChildObject::GetLayer() { return m_layer; }

void TORVEBOMChildObject::SetLayer(int layer) {
  // Zero or less leaves the former layer in place, so a layer once set cannot go back to -1.
  if (layer > 0) m_layer = layer;
}

void TORVEBOMChildObject::GetReference(TORVEBOMReferenceObject*& out) { out = m_reference; }
// Takes no count, so the reference must outlive its use through this child.
void TORVEBOMChildObject::SetReference(TORVEBOMReferenceObject* reference) { m_reference = reference; }
void TORVEBOMChildObject::GetDocument(TORVEBOMDocumentObjectHandle& out) {
  out = TORVEBOMDocumentObjectHandle(m_document);
}

void TORVEBOMChildObject::SetDocument(const TORVEBOMDocumentObjectHandle& document) { Hold(m_document, document); }

void TORVEBOMChildObject::GetSourceDocument(TORVEBOMDocumentObjectHandle& out) const {
  out = TORVEBOMDocumentObjectHandle(m_sourceDocument);
}

void TORVEBOMChildObject::SetSourceDocument(const TORVEBOMDocumentObjectHandle& document) {
  Hold(m_sourceDocument, document);
}

void TORVEBOMChildObject::GetTransform(double* const out) {
  if (out == nullptr) return;
  // The caller provides room for twelve doubles; only the pointer is tested.
  for (std::size_t i = 0; i < m_transform.size(); ++i) out[i] = m_transform[i];
}

void TORVEBOMChildObject::SetTransform(double* const values) {
  if (values == nullptr) return;
  for (std::size_t i = 0; i < m_transform.size(); ++i) m_transform[i] = values[i];
}

namespace {
// The hexadecimal number at the start of the text as strtol reads it, kept within
// 32 bits the way a 32-bit strtol saturates.
std::int32_t ReadHex32(const TORVString& text) {
  TORVStringAsciiCharUtil ascii(text, false, '_');
  long value = std::strtol(ascii.c_str(), nullptr, 16);
  // Matters where long has 64 bits: "FFFFFFFF" reads as 4294967295 and is kept as 2147483647. Text
  // without leading hex digits gives 0.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}
}  // namespace

void TORVEBOMChildObject::SetColor(const TORVString& colour, const TORVString& transparency) {
  if (!colour.isEmpty()) {
    m_hasColour = true;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    TORVRGBColor::ConvertRGBToFloat(colour, red, green, blue);
    m_rgb = {red, green, blue};
  }
  if (!transparency.isEmpty()) {
    // A transparency alone also counts as a colour: GetColor then answers true, with red, green
    // and blue as they were, which is zero on a new child.
    m_hasColour = true;
    m_hasTransparency = true;
    m_transparency = ReadHex32(transparency);
  }
}

bool TORVEBOMChildObject::GetColor(double* const out) {
  if (m_hasColour && out != nullptr) {
    for (std::size_t i = 0; i < m_rgb.size(); ++i) out[i] = m_rgb[i];
    // Transparency "80" is 128 and gives 1 - 128/255, about 0.498; "00" gives 1 and "FF" gives 0.
    // When no transparency was read the value is 0 as well. The caller's array needs room for four
    // doubles.
    out[3] = m_hasTransparency ? 1.0 - static_cast<double>(m_transparency) / 255.0 : 0.0;
  }
  return m_hasColour;
}

void TORVEBOMChildObject::Print() {}

namespace {
// The lists, made on first use.
TORVEBOMPropertySetLists& Made(TORVEBOMPropertySetLists*& lists) {
  if (lists == nullptr) lists = new TORVEBOMPropertySetLists();
  return *lists;
}

// Read-only answers for a child without sets.
const TORVEBOMPropertySetLists& OrNone(const TORVEBOMPropertySetLists* lists) {
  // One empty object shared by all children without lists; being const, it lets the getters answer
  // without allocating or testing for null.
  static const TORVEBOMPropertySetLists kNone;
  return lists != nullptr ? *lists : kNone;
}

// The child owns `set` from the call on, so it goes when it cannot be kept.
template <class Add>
void AddOwned(TORVEBOMUserDefinedAttributesObject* set, Add add) {
  // The call covers making the lists as well as appending, so a failure in either deletes the set
  // before the exception goes on. The caller's pointer is not cleared and must not be used after
  // that.
  try {
    add();
  } catch (...) {
    delete set;
    throw;
  }
}
}  // namespace

void TORVEBOMChildObject::AddPropertySet(TORVEBOMUserDefinedAttributesObject*& set) {
  AddOwned(set, [&] { Made(m_propertySets).AddSet(set); });
}

void TORVEBOMChildObject::AddBIMPropertySet(TORVEBOMUserDefinedAttributesObject*& set) {
  AddOwned(set, [&] { Made(m_propertySets).AddBIMSet(set); });
}

int TORVEBOMChildObject::GetNumberOfPropertySets() { return OrNone(m_propertySets).GetSetCount(); }
int TORVEBOMChildObject::GetNumberOfBIMPropertySets() const { return OrNone(m_propertySets).GetBIMSetCount(); }

TORVEBOMUserDefinedAttributesObject* TORVEBOMChildObject::GetPropertySetAt(int index) {
  return OrNone(m_propertySets).GetSetAt(index);
}

TORVEBOMUserDefinedAttributesObject* TORVEBOMChildObject::GetBIMPropertySetAt(int index) const {
  return OrNone(m_propertySets).GetBIMSetAt(index);
}

TORVEBOMUserDefinedAttributesObject* TORVEBOMChildObject::GetCurrentSet() {
  return OrNone(m_propertySets).GetCurrentSet();
}

void TORVEBOMChildObject::SetCurrentSet(TORVEBOMUserDefinedAttributesObject*& set) {
  // Clearing the current set of a child without lists would only allocate them for nothing. Once
  // they exist, null is passed on like any other value.
  if (set == nullptr && m_propertySets == nullptr) return;
  Made(m_propertySets).SetCurrentSet(set);
}

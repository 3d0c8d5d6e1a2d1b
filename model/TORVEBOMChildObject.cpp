#include "model/TORVEBOMChildObject.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "model/internal/TORVEBOMReleaseQueue.h"
#include "model/TORVEBOMUserDefinedAttributesObject.h"
#include "platform/base/TORVRGBColor.h"

TORVEBOMChildObject::TORVEBOMChildObject()
    : TORVObject("TORVEBOMChildObject"),
      m_transform{},
      m_colour{},
      m_reference(nullptr),
      m_layer(-1),
      m_visible(true),
      m_suppressed(false),
      m_hasColour(false),
      m_walkMark(false) {}

TORVEBOMChildObject::~TORVEBOMChildObject() {
  m_propertySets.DeleteSets();
  // Handles go through the queue so that a chain of any depth is freed by one flat
  // loop. The last one deferred is released first: source document, document, then
  // the children in index order.
  TORVEBOMReleaseQueue queue;
  for (int i = m_children.GetCount() - 1; i >= 0; --i) queue.Defer(m_children[i]);
  m_children.Clear();
  queue.Defer(m_document);
  queue.Defer(m_sourceDocument);
}

void TORVEBOMChildObject::AddChild(const TORVEBOMChildObjectHandle& child) {
  if (child.IsValid()) m_children.Add(child);
}

void TORVEBOMChildObject::GetChildCount(int& count) { count = m_children.GetCount(); }

void TORVEBOMChildObject::GetChild(int index, TORVEBOMChildObjectHandle& out) {
  const TORVEBOMChildObjectHandle* slot = m_children.At(index);
  out = slot == nullptr ? TORVEBOMChildObjectHandle() : *slot;
}

void TORVEBOMChildObject::RemoveChildAt(int index) {
  TORVEBOMChildObjectHandle* slot = m_children.At(index);
  if (slot == nullptr) return;
  // Take the child out before letting it go: its release may run any destructor,
  // and this object is not touched after that.
  TORVReferenceHandle removed(static_cast<TORVReferenceHandle&&>(*slot));
  m_children.RemoveAt(index);
  TORVEBOMReleaseQueue queue;
  queue.Defer(removed);
}

void TORVEBOMChildObject::ClearChildren() {}

void TORVEBOMChildObject::GetName(TORVString& out) { out = m_name; }
void TORVEBOMChildObject::SetName(const TORVString& value) { m_name = value; }
void TORVEBOMChildObject::GetIdentifier(TORVString& out) { out = m_identifier; }
void TORVEBOMChildObject::SetIdentifier(const TORVString& value) { m_identifier = value; }
void TORVEBOMChildObject::GetConfigName(TORVString& out) { out = m_configName; }
void TORVEBOMChildObject::SetConfigName(const TORVString& value) { m_configName = value; }
void TORVEBOMChildObject::GetRefLinkId(TORVString& out) { out = m_refLinkId; }
void TORVEBOMChildObject::SetRefLinkId(TORVString& value) { m_refLinkId = value; }

bool TORVEBOMChildObject::GetVisible() { return m_visible; }
void TORVEBOMChildObject::SetVisible(const bool& value) { m_visible = value; }
bool TORVEBOMChildObject::GetSuppressed() { return m_suppressed; }
void TORVEBOMChildObject::SetSuppressed(const bool& value) { m_suppressed = value; }
int TORVEBOMChildObject::GetLayer() { return m_layer; }

void TORVEBOMChildObject::SetLayer(int layer) {
  if (layer > 0) m_layer = layer;
}

void TORVEBOMChildObject::GetReference(TORVEBOMReferenceObject*& out) { out = m_reference; }
void TORVEBOMChildObject::SetReference(TORVEBOMReferenceObject* reference) { m_reference = reference; }
void TORVEBOMChildObject::GetDocument(TORVEBOMDocumentObjectHandle& out) { out = m_document; }
void TORVEBOMChildObject::SetDocument(const TORVEBOMDocumentObjectHandle& document) { m_document = document; }
void TORVEBOMChildObject::GetSourceDocument(TORVEBOMDocumentObjectHandle& out) const { out = m_sourceDocument; }

void TORVEBOMChildObject::SetSourceDocument(const TORVEBOMDocumentObjectHandle& document) {
  m_sourceDocument = document;
}

void TORVEBOMChildObject::GetTransform(double* const out) {
  if (out == nullptr) return;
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
    m_colour[0] = red;
    m_colour[1] = green;
    m_colour[2] = blue;
  }
  if (!transparency.isEmpty()) {
    m_hasColour = true;
    m_colour[3] = 1.0 - static_cast<double>(ReadHex32(transparency)) / 255.0;
  }
}

bool TORVEBOMChildObject::GetColor(double* const out) {
  if (m_hasColour && out != nullptr)
    for (std::size_t i = 0; i < m_colour.size(); ++i) out[i] = m_colour[i];
  return m_hasColour;
}

void TORVEBOMChildObject::Print() {}

void TORVEBOMChildObject::AddPropertySet(TORVEBOMUserDefinedAttributesObject*& set) { m_propertySets.AddSet(set); }

void TORVEBOMChildObject::AddBIMPropertySet(TORVEBOMUserDefinedAttributesObject*& set) {
  m_propertySets.AddBIMSet(set);
}

int TORVEBOMChildObject::GetNumberOfPropertySets() { return m_propertySets.GetSetCount(); }
int TORVEBOMChildObject::GetNumberOfBIMPropertySets() const { return m_propertySets.GetBIMSetCount(); }

TORVEBOMUserDefinedAttributesObject* TORVEBOMChildObject::GetPropertySetAt(int index) {
  return m_propertySets.GetSetAt(index);
}

TORVEBOMUserDefinedAttributesObject* TORVEBOMChildObject::GetBIMPropertySetAt(int index) const {
  return m_propertySets.GetBIMSetAt(index);
}

TORVEBOMUserDefinedAttributesObject* TORVEBOMChildObject::GetCurrentSet() { return m_propertySets.GetCurrentSet(); }

void TORVEBOMChildObject::SetCurrentSet(TORVEBOMUserDefinedAttributesObject*& set) {
  m_propertySets.SetCurrentSet(set);
}

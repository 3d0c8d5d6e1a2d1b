#pragma once
#include <array>
#include <cstdint>

#include "TORVEBOMExport.h"
#include "model/TORVEBOMChildTexts.h"
#include "model/TORVEBOMHandles.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVReferenceCount.h"
#include "platform/base/TORVString.h"

class TORVEBOMPropertySetLists;
class TORVEBOMReferenceObject;
class TORVEBOMUserDefinedAttributesObject;

// One node of an assembly structure: an instance placed under its parent with a
// transform, visibility, colour and layer, linked by its RefLink id to a reference.
// Counted: shared through TORVEBOMChildObjectHandle. It holds a count of each of its
// children and documents (as a handle would), owns its property sets and borrows its
// reference (the model root owns references). Destroying a child of any depth never
// recurses.
class TORVEBOM_EXPORT TORVEBOMChildObject : public TORVObject {
 public:
  TORVEBOMChildObject();
  ~TORVEBOMChildObject() override;

  // The object name stays reachable beside the name field.
  using TORVObject::GetName;
  // Appends a copy of the handle; an empty handle is ignored. No cycle check: a
  // child made its own descendant is never freed.
  void AddChild(const TORVEBOMChildObjectHandle& child);
  void GetChildCount(int& count);
  // `out` becomes empty for an index outside 0 ... count-1.
  void GetChild(int index, TORVEBOMChildObjectHandle& out);
  // Releases the child at index and moves the later ones down; any other index
  // does nothing.
  void RemoveChildAt(int index);

  void GetName(TORVString& out);
  void SetName(const TORVString& value);
  void GetIdentifier(TORVString& out);
  void SetIdentifier(const TORVString& value);
  void GetConfigName(TORVString& out);
  void SetConfigName(const TORVString& value);
  void GetRefLinkId(TORVString& out);
  void SetRefLinkId(TORVString& value);

  // Identity texts as the file gives them (PID, PName, GUID); empty when absent.
  void GetPID(TORVString& out) const;
  void SetPID(const TORVString& value);
  void GetPName(TORVString& out) const;
  void SetPName(const TORVString& value);
  void GetGUID(TORVString& out) const;
  void SetGUID(const TORVString& value);

  // Whether a Position element gave the transform; without one the transform stays as
  // made (all zero for a child), and this tells "no placement" from a singular one.
  bool HasPosition() const noexcept { return m_hasPosition; }
  void SetHasPosition(bool value) noexcept { m_hasPosition = value; }

  bool GetVisible();
  void SetVisible(const bool& value);
  bool GetSuppressed();
  void SetSuppressed(const bool& value);
  // -1 when none was set.
  int GetLayer();
  // Stores only a layer above 0.
  void SetLayer(int layer);

  // Non-owning link to the resolved reference; null when unresolved.
  void GetReference(TORVEBOMReferenceObject*& out);
  void SetReference(TORVEBOMReferenceObject* reference);
  void GetDocument(TORVEBOMDocumentObjectHandle& out);
  void SetDocument(const TORVEBOMDocumentObjectHandle& document);
  void GetSourceDocument(TORVEBOMDocumentObjectHandle& out) const;
  void SetSourceDocument(const TORVEBOMDocumentObjectHandle& document);

  // Twelve values: V1 ... V9 of the 3x3 placement, then T1 ... T3. Null is ignored.
  void GetTransform(double* const out);
  void SetTransform(double* const values);

  // `colour` as TORVRGBColor reads it gives red, green and blue; `transparency`, hex
  // text, gives the fourth value 1 - T/255. An empty text leaves its part as it was.
  void SetColor(const TORVString& colour, const TORVString& transparency);
  // Copies the four values when a colour was given and answers whether one was;
  // `out` is left untouched otherwise.
  bool GetColor(double* const out);
  void Print();

  // Appends the pointer (null too); the child owns the set from then on.
  void AddPropertySet(TORVEBOMUserDefinedAttributesObject*& set);
  void AddBIMPropertySet(TORVEBOMUserDefinedAttributesObject*& set);
  int GetNumberOfPropertySets();
  int GetNumberOfBIMPropertySets() const;
  // Null for an index outside the list.
  TORVEBOMUserDefinedAttributesObject* GetPropertySetAt(int index);
  TORVEBOMUserDefinedAttributesObject* GetBIMPropertySetAt(int index) const;
  TORVEBOMUserDefinedAttributesObject* GetCurrentSet();
  // Non-owning: adds the set to no list, deletes nothing.
  void SetCurrentSet(TORVEBOMUserDefinedAttributesObject*& set);

 private:
  TORVEBOMChildObject(TORVEBOMChildObject&);
  TORVEBOMChildObject& operator=(const TORVEBOMChildObject&);

  // Children, and the two documents below, are held with one count each, as a
  // handle would hold them, at half a handle's size.
  TORVDynamicArray<TORVEBOMChildObject*> m_children;
  std::array<double, 12> m_transform;
  TORVEBOMChildTexts m_texts;
  TORVEBOMReferenceObject* m_reference;
  TORVEBOMDocumentObject* m_document;
  TORVEBOMDocumentObject* m_sourceDocument;
  // Made on the first set: most children carry none.
  TORVEBOMPropertySetLists* m_propertySets;
  // Red, green and blue as TORVRGBColor gives them, and the transparency as read:
  // the fourth colour value is computed from it when asked for.
  std::array<float, 3> m_rgb;
  std::int32_t m_transparency;
  std::int32_t m_layer;
  bool m_visible : 1;
  bool m_suppressed : 1;
  bool m_hasColour : 1;
  bool m_hasTransparency : 1;
  // Set only while a walk over the model has reached this child; always clear
  // between operations.
  bool m_walkMark : 1;
  bool m_hasPosition : 1;

  friend class TORVEBOMChildMark;
};

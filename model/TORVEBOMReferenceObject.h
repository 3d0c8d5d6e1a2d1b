#pragma once
#include "TORVEBOMExport.h"
#include "model/TORVEBOMHandles.h"
#include "platform/base/TORVDynamicArray.h"
#include "platform/base/TORVReferenceCount.h"
#include "platform/base/TORVString.h"

class TORVEBOMRepObject;

// One reference of an E-BOM file: what children point to through their RefLink id,
// with up to two representations, light and detailed. Owned by the model root; it
// owns the representations it keeps and holds its definition child and source
// document through handles.
class TORVEBOM_EXPORT TORVEBOMReferenceObject : public TORVObject {
 public:
  TORVEBOMReferenceObject();
  ~TORVEBOMReferenceObject() override;

  // The object name stays reachable beside the name field.
  using TORVObject::GetName;
  void GetName(TORVString& out);
  void SetName(TORVString& value);
  void GetIdentifier(TORVString& out);
  void SetIdentifier(TORVString& value);
  // The PID as the file gives it; empty when absent.
  void GetPID(TORVString& out) const { out = m_pid; }
  void SetPID(const TORVString& value) { m_pid = value; }

  // Keeps `rep` as the detailed or the light representation when its name is
  // "DETAILED" or "LIGHT" in any letter case, and then owns it for good (one that a
  // later one of the same kind replaces is deleted with the reference). A rep of
  // any other name is not kept and stays the caller's. Null is ignored.
  void AddRep(TORVEBOMRepObject* rep);
  void GetDetailedRep(TORVEBOMRepObject*& out);
  void GetLightRep(TORVEBOMRepObject*& out);

  // Takes `child` only while no definition child is held: the first one stays.
  void ProposeDefinitionChild(const TORVEBOMChildObjectHandle& child);
  void GetDefinitionChild(TORVEBOMChildObjectHandle& out);
  void GetSourceDocument(TORVEBOMDocumentObjectHandle& out) const;
  void SetSourceDocument(const TORVEBOMDocumentObjectHandle& document);
  void Print();

 private:
  TORVEBOMReferenceObject(TORVEBOMReferenceObject&);
  TORVEBOMReferenceObject& operator=(const TORVEBOMReferenceObject&);
  void ClearReps();
  void Keep(TORVEBOMRepObject*& slot, TORVEBOMRepObject* rep);

  TORVString m_name;
  TORVString m_identifier;
  TORVString m_pid;
  TORVEBOMRepObject* m_detailedRep;
  TORVEBOMRepObject* m_lightRep;
  // Representations replaced by AddRep, still owned.
  TORVDynamicArray<TORVEBOMRepObject*> m_replacedReps;
  TORVEBOMChildObjectHandle m_definitionChild;
  TORVEBOMDocumentObjectHandle m_sourceDocument;
};

#pragma once
#include <cstdint>

#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVString.h"
#include "plugins/assembly/TORVEBOMAssemblyExport.h"
#include "plugins/assembly/TORVEBOMAssemblyVector.h"

// Ordinary sets come from UserDefinedAttribute elements, BIM sets from BIMAttribute ones.
enum class TORVEBOMPropertySetKind { Ordinary, BIM };

// One named value. The value type is the framework's property code (1 text, 2 integer,
// 3 real, 4 yes/no, 5 date), kept as given, -1 when the file named none.
struct TORVEBOMAssemblyParam : TORVMemoryManaged {
  TORVString name;
  TORVString value;
  std::int32_t valueType = -1;
};

// "text", "integer", "real", "yes/no" or "date" for the five value types; null for any
// other (and for -1, no type named).
TORVEBOMASSEMBLY_EXPORT const char* TORVEBOMAssemblyValueTypeName(std::int32_t valueType) noexcept;

struct TORVEBOMAssemblyPropertySet : TORVMemoryManaged {
  TORVString name;
  TORVEBOMAssemblyVector<TORVEBOMAssemblyParam> params;
};

// The two ordered lists of property sets that a node or a document carries. It owns
// its sets and their parameters; copies are deep.
class TORVEBOMASSEMBLY_EXPORT TORVEBOMAssemblyPropertySets : public TORVMemoryManaged {
 public:
  // Appends an empty set; answers its position in the list of its kind, -1 when
  // memory is exhausted.
  int AddSet(TORVEBOMPropertySetKind kind, const TORVString& name);
  // Appends a parameter to the set at `set`; false (nothing changed) when there is no
  // such set or memory is exhausted.
  bool AddParam(TORVEBOMPropertySetKind kind, int set, const TORVEBOMAssemblyParam& param);
  int GetCount(TORVEBOMPropertySetKind kind) const noexcept;
  // Null for an index outside 0 ... count-1.
  const TORVEBOMAssemblyPropertySet* GetSet(TORVEBOMPropertySetKind kind, int index) const noexcept;
  bool IsEmpty() const noexcept { return m_ordinary.empty() && m_bim.empty(); }
  void Clear() noexcept;

 private:
  TORVEBOMAssemblyVector<TORVEBOMAssemblyPropertySet>& List(TORVEBOMPropertySetKind kind) noexcept;
  const TORVEBOMAssemblyVector<TORVEBOMAssemblyPropertySet>& List(TORVEBOMPropertySetKind kind) const noexcept;

  TORVEBOMAssemblyVector<TORVEBOMAssemblyPropertySet> m_ordinary;
  TORVEBOMAssemblyVector<TORVEBOMAssemblyPropertySet> m_bim;
};

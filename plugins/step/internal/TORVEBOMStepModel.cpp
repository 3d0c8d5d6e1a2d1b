/*
 * Looks up entities by number and walks the parser's flat value array. A step over a list jumps to
 * the end index the list stores, so nested members cost nothing.
 */
#include "plugins/step/internal/TORVEBOMStepModel.h"

#include <algorithm>

namespace stepmodel {

const Entity* Model::Find(std::uint64_t id) const {
  if (byId.empty()) {
    // With no byId the entities are in increasing order and are searched directly.
    auto entity = std::lower_bound(entities.begin(), entities.end(), id,
                                   [](const Entity& e, std::uint64_t wanted) { return e.id < wanted; });
    return entity == entities.end() || entity->id != id ? nullptr : &*entity;
  }
  auto found = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, std::uint32_t{0}));
  if (found == byId.end() || found->first != id) return nullptr;
  return &entities[found->second];
}

std::uint32_t Model::Next(std::uint32_t index) const {
  const Value& value = values[index];
  // A Typed value's own aux is its name's length; the end is in the List right after it.
  if (value.kind == Kind::Typed) return index + 1 < values.size() ? values[index + 1].aux : index + 1;
  return value.kind == Kind::List ? value.aux : index + 1;
}

std::uint32_t Model::Parameter(const Entity& entity, int n) const {
  std::uint32_t index = entity.first;
  for (int i = 0; i < n && index < entity.last; ++i) index = Next(index);
  return index;
}

}  // namespace stepmodel

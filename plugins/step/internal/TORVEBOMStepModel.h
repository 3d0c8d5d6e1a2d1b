#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The entities of an ISO 10303-21 file that the product structure needs, parsed; every
// other entity is kept as its number and line only, its parameters skipped. Values are
// one flat array: a list or a typed value is followed by its members and knows where
// they end, so that nothing is walked recursively.
namespace stepmodel {

enum class Type : std::uint16_t {
  Other,
  Product,
  Formation,
  Definition,
  DefinitionShape,
  Occurrence,  // NEXT_ASSEMBLY_USAGE_OCCURRENCE
  ShapeDefinitionRepresentation,
  ContextDependentShapeRepresentation,
  RepresentationRelationship,  // plain, SHAPE_REPRESENTATION_RELATIONSHIP, or a complex one
  ItemDefinedTransformation,
  Axis2Placement3D,
  CartesianPoint,
  Direction,
  DocumentFile,
  AppliedDocumentReference,
  PropertyDefinition,
  PropertyDefinitionRepresentation,
  Representation,
  DescriptiveItem,
  ValueItem,
  LengthUnit,  // a complex entity with LENGTH_UNIT
};

enum class Kind : std::uint8_t { Ref, Integer, Real, String, Enum, Unset, Derived, List, Typed };

#pragma pack(push, 4)
// A Typed value (a type name with its parameters, or a partial entity) is followed by
// one List that holds its parameters.
struct Value {
  union {
    std::uint64_t ref;
    std::int64_t integer;
    double real;
    std::uint64_t text;  // String, Enum, Typed: offset into the text arena
  };
  std::uint32_t aux;  // List: the index past its members; String, Enum, Typed: the text's length
  Kind kind;
};
#pragma pack(pop)

// The values of the entities the tree needs most often are kept in a short form of
// their own: CARTESIAN_POINT and DIRECTION their numbers; AXIS2_PLACEMENT_3D its three
// references ($ where the file has none); ITEM_DEFINED_TRANSFORMATION its two items;
// a representation relationship its two representations and its transformation ($
// for none); PRODUCT_DEFINITION_SHAPE, PRODUCT_DEFINITION and
// PRODUCT_DEFINITION_FORMATION what they are of; NEXT_ASSEMBLY_USAGE_OCCURRENCE its id,
// name, relating and related definition. Every other kept entity keeps its parameters.
struct Entity {
  std::uint64_t id;
  std::uint32_t line;
  Type type;
  std::uint32_t first;  // its values: [first, last)
  std::uint32_t last;
};

struct Model {
  std::vector<Entity> entities;
  std::vector<Value> values;
  std::string texts;
  // (id, index into entities), sorted by id; empty when the file numbers its entities
  // in increasing order, which entities then are themselves.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> byId;

  // The entity with that number, null when the file has none.
  const Entity* Find(std::uint64_t id) const;
  std::string Text(const Value& value) const { return texts.substr(value.text, value.aux); }
  // The index of the n-th top-level parameter of an entity (n from 0), past `last` when
  // it has fewer. A complex entity's parameters are its partial entities as Typed values.
  std::uint32_t Parameter(const Entity& entity, int n) const;
  // The index of the first value after a value and its members.
  std::uint32_t Next(std::uint32_t index) const;
};

}  // namespace stepmodel

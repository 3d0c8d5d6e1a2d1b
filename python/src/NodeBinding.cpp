/*
 * Exposes assembly instances to Python as light views, each an assembly handle plus a node index.
 * Getters read from the tree at the time of the call, while setters go through EditValues and
 * property changes through EditSets. AddChild first gathers the new node's values, finding or
 * making the document and reference it places, and only then adds the node to the tree. Missing
 * links, colours and layers, stored as kNone, a flag or a negative number, reach Python as None.
 */
#include <pybind11/stl.h>

#include "Colour.h"
#include "Properties.h"
#include "PyText.h"
#include "Transform.h"
#include "Views.h"

namespace py = pybind11;

namespace torvebompy {
namespace {

using Kind = TORVEBOMPropertySetKind;

// Empty text stands for an absent value, so Python sees None instead of ''.
py::object TextOrNone(const std::string& text) { return text.empty() ? py::object(py::none()) : py::object(py::str(text)); }

// Builds the list by following sibling links from the first child; a leaf gives an empty list.
py::list Children(const NodeView& node) {
  py::list children;
  const TORVEBOMAssemblyTree& tree = node.data->tree;
  for (int child = tree.GetFirstChild(node.index); child != TORVEBOMAssemblyTree::kNone; child = tree.GetNextSibling(child))
    children.append(py::cast(NodeView{node.data, child}));
  return children;
}

// CheckEditable comes before EditNodePropertySets, so a refusal leaves the tree alone. A null
// result is thrown as bad_alloc, which pybind11 raises as MemoryError, so callers can use the
// reference without a test.
TORVEBOMAssemblyPropertySets& EditSets(const NodeView& node) {
  CheckEditable(*node.data);
  TORVEBOMAssemblyPropertySets* sets = node.data->tree.EditNodePropertySets(node.index);
  if (sets == nullptr) throw std::bad_alloc();
  return *sets;
}

std::string Repr(const NodeView& node) {
  return "<torvebom.Node " + py::repr(ToPython(node.data->tree.GetPath(node.index))).cast<std::string>() + ">";
}

// The document (and its reference) that a new child places: an existing Document of
// this assembly, or a name, under which one is found or made (with a reference of the
// same identifier, as RefLinks need).
int PartDocument(const NodeView& parent, const py::object& part, const py::object& file) {
  TORVEBOMAssemblyTree& tree = parent.data->tree;
  if (py::isinstance<DocumentView>(part)) {
    const DocumentView& document = py::cast<const DocumentView&>(part);
    // An index has meaning only in its own tree: document 3 of another assembly would silently
    // name a different document here.
    if (document.data != parent.data) throw py::value_error("the document belongs to another assembly");
    return document.index;
  }
  // A part that is neither a Document nor text fails in this cast, before the tree has changed.
  const TORVString identifier = FromPython(py::cast<std::string>(part));
  for (int i = 0; i < tree.GetDocumentCount(); ++i) {
    const TORVEBOMAssemblyDocument& existing = *tree.GetDocument(i);
    // A document of another role with the same identifier is passed over. On a match, file is
    // ignored and no reference is added.
    if (existing.role == TORVEBOMDocumentRole::Definition && existing.identifier.equals(identifier)) return i;
  }
  TORVEBOMAssemblyDocument document;
  document.name = identifier;
  document.identifier = identifier;
  // With part "Bolt" and no file this gives "Bolt.prt"; a given file is used without the ending
  // being added.
  document.filePath = file.is_none() ? identifier + TORVString(u".prt") : FromPython(py::cast<std::string>(file));
  // The same path goes into shapeId further down, so the document and its reference agree on the
  // file.
  document.sourceUuid = document.filePath;
  document.type = TORVString(u"prt");
  const int index = tree.AddDocument(document);
  TORVEBOMAssemblyReference reference;
  reference.name = identifier;
  reference.identifier = identifier;
  reference.hasDetailed = true;
  reference.detailed.name = TORVString(u"DETAILED");
  reference.detailed.identifier = identifier;
  reference.detailed.shapeId = document.filePath;
  reference.detailed.shapeType = TORVString(u"prt");
  // Ties the reference to the document by index, which is why the document has to be added first.
  reference.detailed.shapeDocument = index;
  // The test on index comes first and short-circuits: if AddDocument failed, AddReference is not
  // called, so no reference with a negative shapeDocument gets into the tree.
  if (index < 0 || tree.AddReference(reference) < 0) throw std::bad_alloc();
  return index;
}

// Searches in index order; the first reference with the identifier wins, and kNone means that the
// child gets no reference.
int ReferenceOf(const TORVEBOMAssemblyTree& tree, const TORVString& identifier) {
  for (int i = 0; i < tree.GetReferenceCount(); ++i)
    if (tree.GetReference(i)->identifier.equals(identifier)) return i;
  return TORVEBOMAssemblyTree::kNone;
}

// Adds a node under parent and returns a view of it. The Python values are converted in the order
// name, identifier, transform, part, so a transform that is refused raises before PartDocument can
// add a document to the tree.
NodeView AddChild(const NodeView& parent, const std::string& name, const py::object& part, const py::object& identifier,
                  const py::object& transform, const py::object& file) {
  CheckEditable(*parent.data);
  TORVEBOMAssemblyTree& tree = parent.data->tree;
  TORVEBOMAssemblyNode values;
  values.name = FromPython(name);
  values.identifier = identifier.is_none() ? values.name : FromPython(py::cast<std::string>(identifier));
  if (!transform.is_none()) values.transform = TransformFromPython(transform);
  if (!part.is_none()) {
    values.document = PartDocument(parent, part, file);
    // Taken from the document rather than from part, so that a Document passed in and a name lead
    // to the same lookup below. For a part document made just now the lookup succeeds, since
    // PartDocument has added a reference with the same identifier.
    values.refLinkId = tree.GetDocument(values.document)->identifier;
    values.reference = ReferenceOf(tree, values.refLinkId);
  }
  const int child = tree.AddNode(parent.index, values);
  if (child < 0) throw std::bad_alloc();
  return NodeView{parent.data, child};
}
}  // namespace

// Registers Node with its properties and methods. Equality and hash both rest on the assembly's
// identity and the node index, so equal views hash alike, as Python sets and dicts require. The
// node's values play no part, and editing a node leaves its hash unchanged.
void BindNode(py::module_& module) {
  py::class_<NodeView>(module, "Node", R"(One instance of the assembly: a light view into the tree.

Views are made when asked for and cost nothing while unused; two views of the same
instance compare equal. A view keeps its assembly alive.)")
      .def_property_readonly("assembly", [](const NodeView& node) { return node.data; }, "The Assembly it belongs to.")
      .def_property_readonly("index", [](const NodeView& node) { return node.index; }, "Its position in Assembly.nodes.")
      .def_property(
          "name", [](const NodeView& node) { return ToPython(node.Values().name); },
          [](const NodeView& node, const std::string& name) { node.EditValues().name = FromPython(name); }, "The instance name.")
      .def_property(
          "identifier", [](const NodeView& node) { return ToPython(node.Values().identifier); },
          [](const NodeView& node, const std::string& text) { node.EditValues().identifier = FromPython(text); },
          "The instance identifier.")
      .def_property_readonly("path", [](const NodeView& node) { return ToPython(node.data->tree.GetPath(node.index)); },
                             "The names from the root down to it, joined by '/' (an unnamed one as [i]).")
      .def_property_readonly("depth", [](const NodeView& node) { return node.data->tree.GetDepth(node.index); },
                             "0 for the root.")
      .def_property_readonly("parent", [](const NodeView& node) { return NodeOrNone(node.data, node.data->tree.GetParent(node.index)); },
                             "The parent Node; None for the root.")
      .def_property_readonly("children", &Children, "The child Nodes in the file's order (a new list).")
      .def_property_readonly("document", [](const NodeView& node) { return DocumentOrNone(node.data, node.Values().document); },
                             "The Document it resolved to, None when none.")
      .def_property_readonly("source_document",
                             [](const NodeView& node) { return DocumentOrNone(node.data, node.Values().sourceDocument); },
                             "The document it was issued from, None when none.")
      .def_property_readonly("reference", [](const NodeView& node) { return ReferenceOrNone(node.data, node.Values().reference); },
                             "The Reference its RefLink names, None when none.")
      .def_property_readonly("ref_link", [](const NodeView& node) { return ToPython(node.Values().refLinkId); },
                             "The RefLink identifier as read ('' for none).")
      .def_property(
          "transform", [](const NodeView& node) { return Transform::FromValues(node.Values().transform); },
          [](const NodeView& node, const py::object& value) { node.EditValues().transform = TransformFromPython(value); },
          "The placement as a Transform (a 3x4 nested tuple; numpy.asarray gives a 3x4 array). Set it from a "
          "Transform, a 3x4 nested sequence or twelve values V1 to V9, T1 to T3.")
      .def_property(
          "colour", [](const NodeView& node) { return TextOrNone(ColourText(node.Values())); },
          [](const NodeView& node, const py::object& value) {
            // None becomes empty text, which clears the colour and with it the transparency.
            // Changing one colour for another keeps the transparency.
            if (!SetColour(node.EditValues(), value.is_none() ? std::string() : py::cast<std::string>(value)))
              throw py::value_error("a colour is written \"#RRGGBB\"");
          },
          "'#RRGGBB' as the file writes it, None without a colour.")
      .def_property(
          "transparency", [](const NodeView& node) { return TextOrNone(TransparencyText(node.Values())); },
          [](const NodeView& node, const py::object& value) {
            // On a node without a colour, None is accepted and changes nothing, while "#80"
            // raises; a script therefore sets the colour first and the transparency second.
            if (!SetTransparency(node.EditValues(), value.is_none() ? std::string() : py::cast<std::string>(value)))
              throw py::value_error("a transparency is written \"#TT\" and needs a colour");
          },
          "'#TT' as the file writes it, None when none was given.")
      .def_property_readonly("rgba",
                             [](const NodeView& node) -> py::object {
                               const auto& values = node.Values();
                               // After a colour is cleared rgba holds four zeros, so the flag, not
                               // the numbers, tells whether there is a colour.
                               if (!values.hasColor) return py::none();
                               return py::make_tuple(values.rgba[0], values.rgba[1], values.rgba[2], values.rgba[3]);
                             },
                             "Red, green, blue (0 to 1) and alpha as read (0 when no transparency was given); None "
                             "without a colour.")
      .def_property(
          "layer", [](const NodeView& node) -> py::object {
            // A negative layer is the stored form of none; layer 0 is a real layer and comes back
            // as 0.
            return node.Values().layer < 0 ? py::object(py::none()) : py::object(py::int_(node.Values().layer));
          },
          [](const NodeView& node, const py::object& value) {
            // Read into 64 bits so that a number such as 3000000000 reaches the range test as
            // itself. None becomes -1, the stored form of no layer.
            const long long layer = value.is_none() ? -1 : py::cast<long long>(value);
            // 0x7FFFFFFF is the largest std::int32_t, so the cast below cannot overflow. -1 passes
            // and clears the layer just as None does.
            if (layer < -1 || layer > 0x7FFFFFFF) throw py::value_error("a layer is a number from 0 to 2147483647");
            node.EditValues().layer = static_cast<std::int32_t>(layer);
          },
          "The layer number, None for none.")
      .def_property(
          "visible", [](const NodeView& node) { return node.Values().visible; },
          [](const NodeView& node, bool value) { node.EditValues().visible = value; }, "False for a hidden instance.")
      .def_property(
          "suppressed", [](const NodeView& node) { return node.Values().suppressed; },
          [](const NodeView& node, bool value) { node.EditValues().suppressed = value; }, "True for a suppressed instance.")
      .def_property(
          "configuration", [](const NodeView& node) { return ToPython(node.Values().configName); },
          [](const NodeView& node, const std::string& text) { node.EditValues().configName = FromPython(text); },
          "The configuration name ('' for none).")
      .def_property_readonly(
          "properties",
          [](const NodeView& node) { return PropertiesToPython(node.data->tree.GetNodePropertySets(node.index), Kind::Ordinary); },
          "The property sets as {set: {parameter: value}}, values typed (int, float, bool, else str). A new dict.")
      .def_property_readonly(
          "bim_properties",
          [](const NodeView& node) { return PropertiesToPython(node.data->tree.GetNodePropertySets(node.index), Kind::BIM); },
          "The BIM property sets, as properties.")
      .def("add_child", &AddChild, py::arg("name"), py::arg("part") = py::none(), py::arg("identifier") = py::none(),
           py::arg("transform") = py::none(), py::arg("file") = py::none(),
           R"(Adds a child instance after the last one and returns it.

``part`` names the document it places: a Document of this assembly, or a name; a name
not used yet makes a part document (file ``file``, else ``<name>.prt``) and a
reference of that identifier. ``identifier`` defaults to ``name``; ``transform`` to the
identity. A part whose file is not found beside the written E-BOM file is dropped when
the file is read again, unless it is read with ``keep_missing=True``.)")
      .def("set_property",
           [](const NodeView& node, const std::string& set, const std::string& name, const py::object& value, bool bim) {
             // bim picks the kind of set to write, the same kinds by which the properties and
             // bim_properties getters choose what they read.
             SetPropertyFromPython(EditSets(node), bim ? Kind::BIM : Kind::Ordinary, set, name, value);
           },
           py::arg("set"), py::arg("name"), py::arg("value"), py::arg("bim") = false,
           "Sets parameter ``name`` of property set ``set`` (made when missing). bool, int, float and datetime.date "
           "keep their type; anything else is stored as its text.")
      .def(
          "__eq__", [](const NodeView& a, const NodeView& b) { return a.data == b.data && a.index == b.index; },
          py::is_operator())
      .def("__hash__", [](const NodeView& node) { return py::hash(py::make_tuple(reinterpret_cast<std::uintptr_t>(node.data.get()), node.index)); })
      .def("__repr__", &Repr);
}

}  // namespace torvebompy

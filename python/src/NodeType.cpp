/*
 * Makes the Python types Node and _Walk with the C API and gives Node its attributes, add_child
 * and set_property. A Node holds an AssemblyRef and an index into the tree but no values of its
 * own, so getters read the tree through it and most setters assign through EditValues. BindNode
 * must run before MakeNode, AsNode and MakeWalk, which use the type pointers it fills. Objects are
 * built in raw memory from tp_alloc, so the constructions in MakeNode and MakeWalk pair with the
 * destructor calls in NodeDealloc and WalkDealloc.
 */
#include <pybind11/stl.h>

#include <memory>

#include "Colour.h"
#include "Properties.h"
#include "PyText.h"
#include "RawType.h"
#include "Transform.h"
#include "Views.h"
#include "road/TORVEBOMRoadColour.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace py = pybind11;

namespace torvebompy {
namespace {

using Kind = TORVEBOMPropertySetKind;
using N = NodeObject;

// Null until BindNode has run; the reference from PyType_FromSpec is then kept for the rest of the
// process.
PyTypeObject* g_nodeType = nullptr;
PyTypeObject* g_walkType = nullptr;

py::object TextOrNone(const std::string& text) { return text.empty() ? py::object(py::none()) : py::object(py::str(text)); }
std::string TextOrEmpty(py::handle value) { return value.is_none() ? std::string() : py::cast<std::string>(value); }

// Getters and setters.
py::object Assembly(const N& n) { return py::cast(n.data); }
py::object Index(const N& n) { return py::int_(n.index); }
py::object Name(const N& n) { return ToPython(n.Values().name); }
void SetName(const N& n, py::handle v) { n.EditValues().name = FromPython(py::cast<std::string>(v)); }
py::object Identifier(const N& n) { return ToPython(n.Values().identifier); }
void SetIdentifier(const N& n, py::handle v) { n.EditValues().identifier = FromPython(py::cast<std::string>(v)); }
py::object Path(const N& n) { return ToPython(n.data->tree.GetPath(n.index)); }
py::object Depth(const N& n) { return py::int_(n.data->DepthOf(n.index)); }
py::object Parent(const N& n) { return NodeOrNone(n.data, n.data->tree.GetParent(n.index)); }
// Follows the sibling chain from the first child until kNone, so a leaf gives an empty list.
// Children added later do not appear in a list already returned.
py::object Children(const N& n) {
  py::list children;
  const TORVEBOMAssemblyTree& tree = n.data->tree;
  for (int child = tree.GetFirstChild(n.index); child != TORVEBOMAssemblyTree::kNone; child = tree.GetNextSibling(child))
    children.append(MakeNode(n.data, child));
  return std::move(children);
}
// The root instance links no document of its own: it shows the root document, as
// `ebom show` does.
py::object Document(const N& n) {
  const TORVEBOMAssemblyTree& tree = n.data->tree;
  int document = n.Values().document;
  // An instance with a document of its own skips the search. For the root, the loop stops at the
  // first document with the Root role, since its condition also tests document; if there is none,
  // kNone goes on to DocumentOrNone.
  if (document == TORVEBOMAssemblyTree::kNone && n.index == tree.GetRoot())
    for (int d = 0; d < tree.GetDocumentCount() && document == TORVEBOMAssemblyTree::kNone; ++d)
      if (tree.GetDocument(d)->role == TORVEBOMDocumentRole::Root) document = d;
  return DocumentOrNone(n.data, document);
}
py::object SourceDocument(const N& n) { return DocumentOrNone(n.data, n.Values().sourceDocument); }
py::object Reference(const N& n) { return ReferenceOrNone(n.data, n.Values().reference); }
py::object RefLink(const N& n) { return ToPython(n.Values().refLinkId); }
py::object Pid(const N& n) { return ToPython(n.Values().pid); }
void SetPid(const N& n, py::handle v) { n.EditValues().pid = FromPython(py::cast<std::string>(v)); }
py::object PName(const N& n) { return ToPython(n.Values().pname); }
void SetPName(const N& n, py::handle v) { n.EditValues().pname = FromPython(py::cast<std::string>(v)); }
py::object Guid(const N& n) { return ToPython(n.Values().guid); }
void SetGuid(const N& n, py::handle v) { n.EditValues().guid = FromPython(py::cast<std::string>(v)); }
py::object Missing(const N& n) {
  // A null text means that nothing is missing and becomes None.
  const char* text = TORVEBOMInstanceMissingText(n.Values().missing);
  return text == nullptr ? py::object(py::none()) : py::object(py::str(text));
}
py::object GetTransform(const N& n) { return MakeTransform(n.Values().transform); }
void SetTransform(const N& n, py::handle v) {
  // Converted before EditValues is called, so a value of the wrong shape raises while the node is
  // still untouched.
  const TORVEBOMTransform values = TransformFromPython(v);
  n.EditValues().transform = values;
}
py::object GetColour(const N& n) { return TextOrNone(TORVEBOMRoadColour::Hex(n.Values())); }
void SetColourValue(const N& n, py::handle v) {
  // None reaches SetColour as an empty string. A false answer becomes a ValueError in Python.
  if (!SetColour(n.EditValues(), TextOrEmpty(v))) throw py::value_error("a colour is written \"#RRGGBB\"");
}
py::object GetTransparency(const N& n) { return TextOrNone(TORVEBOMRoadColour::TransparencyHex(n.Values())); }
void SetTransparencyValue(const N& n, py::handle v) {
  if (!SetTransparency(n.EditValues(), TextOrEmpty(v))) throw py::value_error("a transparency is written \"#TT\" and needs a colour");
}
py::object Rgba(const N& n) {
  const TORVEBOMAssemblyNode& values = n.Values();
  if (!values.hasColor) return py::none();
  return py::make_tuple(values.rgba[0], values.rgba[1], values.rgba[2], values.rgba[3]);
}
// Negative numbers stand for no layer, which is why 0 is a real layer and shows as 0, not None.
py::object Layer(const N& n) { return n.Values().layer < 0 ? py::object(py::none()) : py::object(py::int_(n.Values().layer)); }
void SetLayer(const N& n, py::handle v) {
  // Read as a 64-bit number so that the range can be tested before the value is narrowed to 32
  // bits: 2147483648 is refused here instead of changing its value in the cast. None is stored as
  // -1, and -1 itself is accepted with the same meaning.
  const long long layer = v.is_none() ? -1 : py::cast<long long>(v);
  if (layer < -1 || layer > 0x7FFFFFFF) throw py::value_error("a layer is a number from 0 to 2147483647");
  n.EditValues().layer = static_cast<std::int32_t>(layer);
}
py::object Visible(const N& n) { return py::bool_(n.Values().visible); }
void SetVisible(const N& n, py::handle v) { n.EditValues().visible = py::cast<bool>(v); }
py::object Suppressed(const N& n) { return py::bool_(n.Values().suppressed); }
void SetSuppressed(const N& n, py::handle v) { n.EditValues().suppressed = py::cast<bool>(v); }
py::object Configuration(const N& n) { return ToPython(n.Values().configName); }
void SetConfiguration(const N& n, py::handle v) { n.EditValues().configName = FromPython(py::cast<std::string>(v)); }
py::object Properties(const N& n) { return PropertiesToPython(n.data->tree.GetNodePropertySets(n.index), Kind::Ordinary); }
py::object BimProperties(const N& n) { return PropertiesToPython(n.data->tree.GetNodePropertySets(n.index), Kind::BIM); }

// The accessor is a template argument, not a stored pointer, so each use makes a separate function
// with the plain C signature that PyGetSetDef needs. Getter also turns C++ exceptions into Python
// errors, which must not pass through the interpreter's C frames.
template <py::object (*F)(const N&)>
constexpr getter Get = Getter<N, F>;
template <void (*F)(const N&, py::handle)>
constexpr setter Set = Setter<N, F>;

// A null setter makes the attribute read-only. The entry of nulls at the end is what stops
// CPython's reading of the table, so new attributes go before it. The type keeps pointing into
// this array, which therefore has static storage.
PyGetSetDef kGetSet[] = {
    {"assembly", Get<Assembly>, nullptr, "The Assembly it belongs to.", nullptr},
    {"index", Get<Index>, nullptr, "Its position in Assembly.nodes.", nullptr},
    {"name", Get<Name>, Set<SetName>, "The instance name.", nullptr},
    {"identifier", Get<Identifier>, Set<SetIdentifier>, "The instance identifier.", nullptr},
    {"path", Get<Path>, nullptr, "The names from the root down to it, joined by '/' ('\\', '/' and '[' in a name escaped with a backslash; an unnamed one, or one whose name an earlier sibling has, with [i]).", nullptr},
    {"depth", Get<Depth>, nullptr, "0 for the root.", nullptr},
    {"parent", Get<Parent>, nullptr, "The parent Node; None for the root.", nullptr},
    {"children", Get<Children>, nullptr, "The child Nodes in the file's order (a new list).", nullptr},
    {"document", Get<Document>, nullptr, "The Document it resolved to (the root: the root document), None when none.",
     nullptr},
    {"source_document", Get<SourceDocument>, nullptr, "The document it was issued from, None when none.", nullptr},
    {"reference", Get<Reference>, nullptr, "The Reference its RefLink names, None when none.", nullptr},
    {"ref_link", Get<RefLink>, nullptr, "The RefLink identifier as read ('' for none).", nullptr},
    {"pid", Get<Pid>, Set<SetPid>, "The PID as read ('' for none).", nullptr},
    {"pname", Get<PName>, Set<SetPName>, "The PName as read ('' for none).", nullptr},
    {"guid", Get<Guid>, Set<SetGuid>, "The GUID as read ('' for none): what names the instance across revisions.",
     nullptr},
    {"missing", Get<Missing>, nullptr,
     "Why its component is missing: 'marked missing' (its document is marked missing), 'file not found' (its "
     "document's file is not found), or None. Such instances are kept unless read with keep_missing=False.",
     nullptr},
    {"transform", Get<GetTransform>, Set<SetTransform>,
     "The placement as a Transform (a 3x4 nested tuple; numpy.asarray gives a 3x4 array). Set it from a Transform, "
     "a 3x4 nested sequence or twelve values V1 to V9, T1 to T3.",
     nullptr},
    {"colour", Get<GetColour>, Set<SetColourValue>, "'#RRGGBB' as the file writes it, None without a colour.", nullptr},
    {"transparency", Get<GetTransparency>, Set<SetTransparencyValue>, "'#TT' as the file writes it, None when none was given.",
     nullptr},
    {"rgba", Get<Rgba>, nullptr,
     "Red, green, blue (0 to 1) and alpha as read (0 when no transparency was given); None without a colour.", nullptr},
    {"layer", Get<Layer>, Set<SetLayer>, "The layer number, None for none.", nullptr},
    {"visible", Get<Visible>, Set<SetVisible>, "False for a hidden instance.", nullptr},
    {"suppressed", Get<Suppressed>, Set<SetSuppressed>, "True for a suppressed instance.", nullptr},
    {"configuration", Get<Configuration>, Set<SetConfiguration>, "The configuration name ('' for none).", nullptr},
    {"properties", Get<Properties>, nullptr,
     "The property sets as {set: {parameter: value}}, values typed (int, float, bool, else str). A new dict.", nullptr},
    {"bim_properties", Get<BimProperties>, nullptr, "The BIM property sets, as properties.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

// Undoes MakeNode by hand: tp_free gives back memory without running C++ destructors, so without
// the explicit call the assembly would never be released. The type is fetched first because self
// is gone after tp_free, and it is released last because an instance of a heap type owns a
// reference to its type.
void NodeDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  reinterpret_cast<N*>(self)->data.~AssemblyRef();
  type->tp_free(self);
  Py_DECREF(type);
}

// Two Nodes are equal when they share the assembly and the index, even if they are different
// Python objects. Values are not compared, so two instances with the same name and document stay
// different.
PyObject* NodeCompare(PyObject* self, PyObject* other, int op) {
  const N* b = AsNode(other);
  // For a foreign object or an ordering such as <, Python gets the chance to ask the other
  // operand, and it raises TypeError for an ordering that neither side supports.
  if (b == nullptr || (op != Py_EQ && op != Py_NE)) Py_RETURN_NOTIMPLEMENTED;
  const N* a = reinterpret_cast<const N*>(self);
  const bool equal = a->data == b->data && a->index == b->index;
  // One expression serves both operators: for != on different nodes, both (op == Py_EQ) and equal
  // are false, the two falses match, and the answer is True.
  return PyBool_FromLong((op == Py_EQ) == equal ? 1 : 0);
}

// Uses the same two fields as NodeCompare, so equal Nodes have equal hashes and work as dict keys
// or in sets. Editing a node's values leaves its hash as it was.
Py_hash_t NodeHash(PyObject* self) {
  const N* n = reinterpret_cast<const N*>(self);
  // The shift drops the low address bits, which alignment makes nearly the same for all
  // assemblies; the factor spreads assemblies apart before the index is added.
  Py_hash_t hash = static_cast<Py_hash_t>(reinterpret_cast<std::uintptr_t>(n->data.get()) >> 4) * 1000003 + n->index;
  // CPython reserves -1 from a hash slot for a raised error, so a computed -1 is moved to -2.
  return hash == -1 ? -2 : hash;
}

PyObject* NodeRepr(PyObject* self) {
  try {
    // py::repr puts quotes around the path and escapes special characters in it. release() hands
    // the new reference to the interpreter, which expects to own a slot's result.
    return py::str("<torvebom.Node " + py::repr(Path(*reinterpret_cast<const N*>(self))).cast<std::string>() + ">").release().ptr();
  } catch (...) {
    SetPythonError();
    return nullptr;
  }
}

// Python finds the type's behaviour through these slots. Comparison and hash are given together
// because a type that defines only the comparison does not inherit the hash and becomes
// unhashable.
PyType_Slot kNodeSlots[] = {{Py_tp_dealloc, reinterpret_cast<void*>(NodeDealloc)},
                            {Py_tp_doc, const_cast<char*>(R"(One instance of the assembly: a light view into the tree.

Views are made when asked for and cost nothing while unused; two views of the same
instance compare equal. A view keeps its assembly alive.)")},
                            {Py_tp_getset, kGetSet},
                            {Py_tp_richcompare, reinterpret_cast<void*>(NodeCompare)},
                            {Py_tp_hash, reinterpret_cast<void*>(NodeHash)},
                            {Py_tp_repr, reinterpret_cast<void*>(NodeRepr)},
                            {0, nullptr}};
// Not immutable: add_child and set_property are set on it after it is made.
PyType_Spec kNodeSpec = {"torvebom.Node", sizeof(N), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, kNodeSlots};

// The walk: a Python iterator that owns its walker.
struct WalkObject {
  // Has to be the first member, since the functions below cast between PyObject* and WalkObject*.
  PyObject_HEAD
  AssemblyRef data;
  // Works on the tree that data keeps alive, so it is made after data and destroyed before it.
  std::unique_ptr<TORVEBOMAssemblyWalker> walker;
};

// Same scheme as NodeDealloc, with two members to destroy. The walker goes first, while the tree
// it was made for is still held by data.
void WalkDealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  auto* walk = reinterpret_cast<WalkObject*>(self);
  walk->walker.~unique_ptr();
  walk->data.~AssemblyRef();
  type->tp_free(self);
  Py_DECREF(type);
}

// Advances the walker to its next Enter step and returns that node. Null with no Python error set
// ends the iteration, while null after SetPythonError raises, so the two exits must not be mixed
// up.
PyObject* WalkNext(PyObject* self) {
  auto* walk = reinterpret_cast<WalkObject*>(self);
  while (walk->walker->Next()) {
    // The walker also reports steps other than entering a node; passing those on would make Python
    // see nodes again.
    if (walk->walker->GetStep() != TORVEBOMWalkStep::Enter) continue;
    try {
      return MakeNode(walk->data, walk->walker->GetNode()).release().ptr();
    } catch (...) {
      SetPythonError();
      return nullptr;
    }
  }
  return nullptr;  // StopIteration
}

// PyObject_SelfIter makes the walk its own iterator, so a second for loop over the same object
// goes on where the first stopped instead of starting again.
PyType_Slot kWalkSlots[] = {{Py_tp_dealloc, reinterpret_cast<void*>(WalkDealloc)},
                            {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
                            {Py_tp_iternext, reinterpret_cast<void*>(WalkNext)},
                            {Py_tp_doc, const_cast<char*>("A depth-first walk over Nodes, parents first.")},
                            {0, nullptr}};
// Python code cannot instantiate the type, so WalkNext never meets an object whose walker MakeWalk
// has not set.
PyType_Spec kWalkSpec = {"torvebom._Walk", sizeof(WalkObject), 0,
                         Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION, kWalkSlots};

// The builder's operations, bound with pybind11 for their keyword arguments.
TORVEBOMAssemblyPropertySets& EditSets(const N& node) {
  // The check comes before the tree is asked for editable sets, so a refused edit changes nothing.
  // The bad_alloc below reaches Python as MemoryError.
  CheckEditable(*node.data);
  TORVEBOMAssemblyPropertySets* sets = node.data->tree.EditNodePropertySets(node.index);
  if (sets == nullptr) throw std::bad_alloc();
  return *sets;
}

// The methods made with py::cpp_function take self as a bare handle, so a call such as
// Node.add_child(3, "x") gets this far and must be refused before the cast. The reference points
// into the Python object and is good while the caller holds that object.
const N& Self(py::handle self) {
  const N* node = AsNode(self);
  if (node == nullptr) throw py::type_error("not a torvebom.Node");
  return *node;
}

// The document (and its reference) that a new child places: an existing Document of
// this assembly, or a name, under which one is found or made (with a reference of the
// same identifier, as RefLinks need).
int PartDocument(const N& parent, const py::object& part, const py::object& file) {
  TORVEBOMAssemblyTree& tree = parent.data->tree;
  if (py::isinstance<DocumentView>(part)) {
    const DocumentView& document = py::cast<const DocumentView&>(part);
    // A document index has a meaning in its own tree only; in another assembly the same number
    // would name a different document.
    if (document.data != parent.data) throw py::value_error("the document belongs to another assembly");
    return document.index;
  }
  // From here on part is a name. Anything that does not convert to a string raises before the tree
  // is changed.
  const TORVString identifier = FromPython(py::cast<std::string>(part));
  for (int i = 0; i < tree.GetDocumentCount(); ++i) {
    const TORVEBOMAssemblyDocument& existing = *tree.GetDocument(i);
    // Documents with another role are passed over, so a part named like the root document does not
    // get placed as the root itself. On a match the file argument is not used.
    if (existing.role == TORVEBOMDocumentRole::Definition && existing.identifier.equals(identifier)) return i;
  }
  // For the name "wheel" without a file, the document gets the identifier "wheel" and the path
  // "wheel.prt", and the reference gets the same identifier with that path as its shapeId.
  TORVEBOMAssemblyDocument document;
  document.name = identifier;
  document.identifier = identifier;
  document.filePath = file.is_none() ? identifier + TORVString(u".prt") : FromPython(py::cast<std::string>(file));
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
  reference.detailed.shapeDocument = index;
  // The order of the tests matters: with a negative index, AddReference is not called, so no
  // reference is stored with a shapeDocument that does not exist.
  if (index < 0 || tree.AddReference(reference) < 0) throw std::bad_alloc();
  return index;
}

// Finds the first reference with the identifier, or kNone. A document that was already in the
// assembly may have no such reference, and the child is then added without one.
int ReferenceOf(const TORVEBOMAssemblyTree& tree, const TORVString& identifier) {
  for (int i = 0; i < tree.GetReferenceCount(); ++i)
    if (tree.GetReference(i)->identifier.equals(identifier)) return i;
  return TORVEBOMAssemblyTree::kNone;
}

// Collects all the values in a local node and adds it to the tree as the last step, so a failed
// conversion leaves no half-filled child behind.
py::object AddChild(py::handle self, const std::string& name, const py::object& part, const py::object& identifier,
                    const py::object& transform, const py::object& file) {
  const N& parent = Self(self);
  CheckEditable(*parent.data);
  TORVEBOMAssemblyTree& tree = parent.data->tree;
  TORVEBOMAssemblyNode values;
  values.name = FromPython(name);
  values.identifier = identifier.is_none() ? values.name : FromPython(py::cast<std::string>(identifier));
  // Stands before PartDocument, which may add a document and a reference: a bad transform
  // therefore raises before either has been made.
  if (!transform.is_none()) values.transform = TransformFromPython(transform);
  if (!part.is_none()) {
    values.document = PartDocument(parent, part, file);
    values.refLinkId = tree.GetDocument(values.document)->identifier;
    // Looked up after PartDocument, because the reference may have been added by that call.
    values.reference = ReferenceOf(tree, values.refLinkId);
  }
  const int child = tree.AddNode(parent.index, values);
  if (child < 0) throw std::bad_alloc();
  // parent is the Python object and holds an index, not a pointer into the tree, so it can still
  // be used after AddNode has made the tree grow.
  return MakeNode(parent.data, child);
}

void SetProperty(py::handle self, const std::string& set, const std::string& name, const py::object& value, bool bim) {
  SetPropertyFromPython(EditSets(Self(self)), bim ? Kind::BIM : Kind::Ordinary, set, name, value);
}

// Sets the function as an attribute of the finished type, which works only while the type is not
// immutable.
void AddMethod(py::handle type, const char* name, py::cpp_function function) { py::setattr(type, name, function); }
}  // namespace

// Makes a new view on each call, so a == b may hold where a is b does not. The caller must pass a
// valid index, as none is checked here.
py::object MakeNode(const AssemblyRef& data, int index) {
  PyObject* made = g_nodeType->tp_alloc(g_nodeType, 0);
  if (made == nullptr) throw py::error_already_set();
  auto* node = reinterpret_cast<N*>(made);
  // Placement new, because tp_alloc gives zeroed memory that holds no AssemblyRef yet and an
  // assignment would need one. This copy is what keeps the assembly alive for the view.
  new (&node->data) AssemblyRef(data);
  node->index = index;
  // Takes over the one reference tp_alloc created; borrowing here would add a second and leak the
  // object.
  return py::reinterpret_steal<py::object>(made);
}

// Answers null instead of raising, so that NodeCompare can turn a foreign object into
// NotImplemented and Self can raise a TypeError.
const NodeObject* AsNode(py::handle object) {
  return object.ptr() != nullptr && PyObject_TypeCheck(object.ptr(), g_nodeType) ? reinterpret_cast<const N*>(object.ptr())
                                                                                  : nullptr;
}

py::object MakeWalk(const AssemblyRef& data, int start) {
  PyObject* made = g_walkType->tp_alloc(g_walkType, 0);
  if (made == nullptr) throw py::error_already_set();
  auto* walk = reinterpret_cast<WalkObject*>(made);
  new (&walk->data) AssemblyRef(data);
  // The walker is given the tree inside data, which the copy made just above keeps alive even when
  // the caller drops the assembly during the walk.
  new (&walk->walker) std::unique_ptr<TORVEBOMAssemblyWalker>(new TORVEBOMAssemblyWalker(data->tree, start));
  return py::reinterpret_steal<py::object>(made);
}

// Creates both types before anything is bound to them. Only Node is added to the module; a walk is
// reached through MakeWalk.
void BindNode(py::module_& module) {
  g_nodeType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&kNodeSpec));
  g_walkType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&kWalkSpec));
  if (g_nodeType == nullptr || g_walkType == nullptr) throw py::error_already_set();
  py::handle node(reinterpret_cast<PyObject*>(g_nodeType));
  // py::is_method makes the function bind to its instance when read from one, so Python passes the
  // Node as self.
  AddMethod(node, "add_child",
            py::cpp_function(&AddChild, py::name("add_child"), py::is_method(node), py::arg("name"),
                             py::arg("part") = py::none(), py::arg("identifier") = py::none(),
                             py::arg("transform") = py::none(), py::arg("file") = py::none(),
                             R"(Adds a child instance after the last one and returns it.

``part`` names the document it places: a Document of this assembly, or a name; a name
not used yet makes a part document (file ``file``, else ``<name>.prt``) and a
reference of that identifier. ``identifier`` defaults to ``name``; ``transform`` to the
identity. A part whose file is not found beside the written E-BOM file is dropped when
the file is read again, unless it is read with ``keep_missing=True``.)"));
  AddMethod(node, "set_property",
            py::cpp_function(&SetProperty, py::name("set_property"), py::is_method(node), py::arg("set"), py::arg("name"),
                             py::arg("value"), py::arg("bim") = false,
                             "Sets parameter ``name`` of property set ``set`` (made when missing). bool, int, float "
                             "and datetime.date keep their type; anything else is stored as its text."));
  module.add_object("Node", node);
}

}  // namespace torvebompy

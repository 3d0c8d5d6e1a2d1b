/*
 * Defines the extension module torvebom: importing it starts the library, registers its shutdown
 * and adds the Python types. BindBom and BindCheck take the object BindAssembly returns, so they
 * follow it.
 */
#include <pybind11/pybind11.h>

#include "MessageSink.h"
#include "Views.h"
#include "frame/TORVEBOMEntryPoints.h"

namespace py = pybind11;

#ifndef TORVEBOM_VERSION
#define TORVEBOM_VERSION "0"
#endif

PYBIND11_MODULE(torvebom, module) {
  module.doc() = R"(E-BOM files in Python: read, walk, query, build and write product structures.

    import torvebom
    assembly = torvebom.open("machine.xml")
    for node in assembly.walk():
        print(node.path, node.document.name if node.document else None)

The structure stays in the library's C++ tree; Nodes, Documents and References are light
views made when asked for.)";
  module.attr("__version__") = TORVEBOM_VERSION;
  // Precedes TORVEBOMInitialize, so that messages from the start-up already reach the sink.
  torvebompy::InstallMessageSink();
  TORVEBOMInitialize();
  // atexit handlers run while the interpreter is still usable, before its modules are torn down.
  py::module_::import("atexit").attr("register")(py::cpp_function([] { TORVEBOMFinalize(); }));
  torvebompy::BindErrors(module);
  torvebompy::BindTransform(module);
  torvebompy::BindCatalog(module);
  torvebompy::BindNode(module);
  auto assembly = torvebompy::BindAssembly(module);
  torvebompy::BindBom(module, assembly);
  torvebompy::BindCheck(module, assembly);
}

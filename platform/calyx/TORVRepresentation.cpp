/*
 * Turns a plain library name and a factory name into a representation of the direction the caller
 * asked for. Both LoadRepresentation overloads go through LoadAs, which has Load check the names,
 * open the library, find the factory and run it, and then checks the kind of object delivered. The
 * step that fails prints the message, so the steps above it just pass the result on. The library
 * is closed again on a failure before the factory is found, and is kept open from then on.
 */
#include "platform/calyx/TORVRepresentation.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/base/TORVMessages.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "platform/calyx/TORVImportRepresentation.h"

namespace {
using Text = std::basic_string<char, std::char_traits<char>, TORVAllocator<char>>;
using Texts = std::vector<Text, TORVAllocator<Text>>;

// Closes the library on an early return. A unique_ptr does not call its deleter for null, so
// dlclose is never given a null handle.
struct LibraryCloser {
  void operator()(void* handle) const noexcept { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// An address inside this library, so that dladdr names the file it was loaded from.
const char g_anchor = 0;

// A name that cannot reach outside the search folders.
bool IsPlainName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  // Refuses two dots anywhere, so "a..b" fails as well, although it holds no separator.
  if (std::strstr(name, "..") != nullptr) return false;
  return std::strpbrk(name, "/\\") == nullptr;
}

// The folder as the loader found this library, with links and ".." resolved so that
// messages show a plain path.
Text FolderOfThisLibrary() {
  Dl_info info;
  // dladdr answers 0 on failure, unlike most calls of its family. The empty text returned then
  // makes SearchFolders leave this folder out.
  if (dladdr(&g_anchor, &info) == 0 || info.dli_fname == nullptr) return Text();
  char resolved[PATH_MAX];
  // If the path cannot be resolved, the loader's own spelling is still good enough to search with.
  const char* file = ::realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
  const char* slash = std::strrchr(file, '/');
  if (slash == nullptr) return Text();
  // For a library directly under the root the length below would be 0 and the folder would be
  // lost.
  if (slash == file) return Text("/");
  // For "/opt/calyx/libTORVCalyx.so" the last slash is at offset 10, which gives "/opt/calyx".
  return Text(file, static_cast<std::size_t>(slash - file));
}

// The folder of this library first, then those of TORVEBOM_PLUGIN_PATH in order. An
// empty entry is skipped: it would otherwise stand for the current folder.
Texts SearchFolders() {
  Texts folders;
  Text own = FolderOfThisLibrary();
  if (!own.empty()) folders.push_back(own);
  const char* variable = std::getenv("TORVEBOM_PLUGIN_PATH");
  if (variable == nullptr) return folders;
  // For "/a::/b:" the entries are "/a", "", "/b" and "", of which "/a" and "/b" are added. After
  // the last colon `entry` points at the terminator, so the length is 0 and the loop ends.
  for (const char* entry = variable;;) {
    const char* colon = std::strchr(entry, ':');
    std::size_t length = colon == nullptr ? std::strlen(entry) : static_cast<std::size_t>(colon - entry);
    if (length != 0) folders.emplace_back(entry, length);
    if (colon == nullptr) break;
    entry = colon + 1;
  }
  return folders;
}

Text JoinPath(const Text& folder, const Text& file) {
  Text path = folder;
  // back() needs a non-empty folder, which SearchFolders ensures. "/" gives "/libx.so" and "/opt"
  // gives "/opt/libx.so".
  if (path.back() != '/') path += '/';
  return path + file;
}

bool IsRegularFile(const Text& path) {
  struct stat info;
  // stat follows links, so a link to a regular file counts.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The first lib<library>.so on the search folders that loads; null and one message
// when there is none.
LibraryHandle OpenLibrary(const Text& file) {
  Texts folders = SearchFolders();
  Text searched;
  Text loadError;
  for (const Text& folder : folders) {
    if (!searched.empty()) searched += ", ";
    searched += folder;
    Text path = JoinPath(folder, file);
    // A folder without the file is no load error; it only appears in the list of searched folders.
    if (!IsRegularFile(path)) continue;
    // RTLD_NOW makes an unresolved function fail here rather than in the middle of a later call;
    // RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded afterwards.
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return LibraryHandle(handle);
    const char* why = dlerror();
    // Later folders are still tried after a failed load, but the first error is the one reported.
    if (loadError.empty()) loadError = path + ": " + (why != nullptr ? why : "unknown loader error");
  }
  if (!loadError.empty())
    TORVError::Printf("Representation plug-in library %s cannot be loaded: %s\n", file.c_str(), loadError.c_str());
  else
    TORVError::Printf("Representation plug-in library %s not found; searched: %s\n", file.c_str(),
                      searched.empty() ? "no folder" : searched.c_str());
  return LibraryHandle();
}

TORVRepresentation::Factory FindFactory(void* library, const char* factory, const Text& file) {
  // Clears an older error, so that the text read after dlsym belongs to this lookup.
  dlerror();
  void* symbol = dlsym(library, factory);
  if (symbol == nullptr) {
    const char* why = dlerror();
    TORVError::Printf("Factory function %s not found in representation plug-in %s: %s\n", factory, file.c_str(),
                      why != nullptr ? why : "the symbol is null");
    return nullptr;
  }
  TORVRepresentation::Factory create;
  static_assert(sizeof(create) == sizeof(symbol), "function and object pointers differ in size");
  // Copies the bytes because C++ does not guarantee a cast from an object pointer to a function
  // pointer. The signature cannot be checked: the plug-in must keep to the one in the header.
  std::memcpy(&create, &symbol, sizeof(create));
  return create;
}

// Loads the plug-in and runs its factory: success with a representation, or a
// failure with null and one message.
TORVResult Load(const char* library, const char* factory, TORVDocument* document, const TORVRepType& type,
                bool flag, TORVRepresentation*& made) {
  made = nullptr;
  if (!IsPlainName(library)) {
    TORVError::Printf("Representation plug-in name \"%s\" refused: give a plain library name, without '/', '\\' "
                      "or \"..\"\n",
                      library == nullptr ? "" : library);
    return TORV_E_INVALIDARG;
  }
  if (factory == nullptr || *factory == '\0') {
    TORVError::Printf("Representation plug-in %s: no factory function named\n", library);
    return TORV_E_INVALIDARG;
  }
  try {
    Text file = Text("lib") + library + ".so";
    LibraryHandle handle = OpenLibrary(file);
    // OpenLibrary has already printed the reason.
    if (handle == nullptr) return TORV_E_NOTDONE;
    TORVRepresentation::Factory create = FindFactory(handle.get(), factory, file);
    if (create == nullptr) return TORV_E_NOTDONE;
    // From here on the library's code may be referenced: it stays loaded.
    handle.release();
    // The factory gets the address of the caller's `type`, which may be a temporary, so a plug-in
    // that needs it later must copy it.
    TORVResult result = create(document, &type, flag, &made);
    if (result.IsFailure()) {
      // Covers a factory that stored an object and then answered a failure; deleting null does
      // nothing.
      delete made;
      made = nullptr;
      TORVError::Printf("Factory function %s of representation plug-in %s failed with result 0x%x\n", factory,
                        file.c_str(), static_cast<unsigned>(result.GetCode()));
      return result;
    }
    // Success without an object counts as a failure, so LoadAs can take a null cast result to mean
    // the wrong kind.
    if (made == nullptr) {
      TORVError::Printf("Factory function %s of representation plug-in %s delivered no representation\n", factory,
                        file.c_str());
      return TORV_E_NOTDONE;
    }
    return TORV_S_OK;
  } catch (const std::exception& error) {
    TORVError::Printf("Representation plug-in %s failed: %s\n", library, error.what());
  } catch (...) {
    TORVError::Printf("Representation plug-in %s failed: its factory threw\n", library);
  }
  made = nullptr;
  return TORV_E_NOTDONE;
}

template <class Kind>
TORVResult LoadAs(const char* library, const char* factory, TORVDocument* document, Kind*& rep,
                  const TORVRepType& type, bool flag, const char* kindName) {
  rep = nullptr;
  TORVRepresentation* made = nullptr;
  TORVResult result = Load(library, factory, document, type, flag, made);
  if (result.IsFailure()) return result;
  // The factory's signature promises only the base class, so the direction is checked at run time:
  // an import representation gives null when Kind is the export class.
  rep = dynamic_cast<Kind*>(made);
  if (rep == nullptr) {
    // `rep` is null by now, so the object is deleted through `made` and the base's virtual
    // destructor.
    delete made;
    TORVError::Printf("Factory function %s of representation plug-in lib%s.so delivered no %s representation\n",
                      factory, library, kindName);
    return TORV_E_NOTDONE;
  }
  return TORV_S_OK;
}
}  // namespace

TORVRepresentation::~TORVRepresentation() = default;

// The type of `rep` selects the overload and thereby Kind; the last argument only words the
// message.
TORVResult TORVRepresentation::LoadRepresentation(const char* library, const char* factory, TORVDocument* document,
                                                  TORVExportRepresentation*& rep, const TORVRepType& type,
                                                  bool flag) {
  return LoadAs(library, factory, document, rep, type, flag, "export");
}

TORVResult TORVRepresentation::LoadRepresentation(const char* library, const char* factory, TORVDocument* document,
                                                  TORVImportRepresentation*& rep, const TORVRepType& type,
                                                  bool flag) {
  return LoadAs(library, factory, document, rep, type, flag, "import");
}

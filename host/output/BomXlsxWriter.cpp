#include "host/output/BomXlsxWriter.h"

#include <dlfcn.h>

#include <memory>
#include <string>

#include "bom/TORVEBOMBomValue.h"
#include "host/HostFailure.h"
#include "host/output/ErrorStream.h"
#include "host/xlsx/TORVEBOMBomXlsx.h"

namespace ebomhost {
namespace {

struct ModuleCloser {
  void operator()(void* module) const noexcept { dlclose(module); }
};

constexpr const char* kModule = "libTORVEBOMBomXlsx.so";

// The module's path beside the quantity engine's library as the loader found it; the
// plain name when that cannot be told. The folder is named in full since a sanitizer's
// dlopen does not search the program's own library path.
std::string ModulePath() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&TORVEBOMBomNumber), &info) == 0 || info.dli_fname == nullptr) return kModule;
  const std::string library = info.dli_fname;
  const std::size_t slash = library.rfind('/');
  return slash == std::string::npos ? std::string(kModule) : library.substr(0, slash + 1) + kModule;
}

}  // namespace

void WriteXlsx(const TORVEBOMBomTable& table, const std::string& metadata, const std::vector<std::string>& summary,
               const std::string& path) {
  const std::string modulePath = ModulePath();
  std::unique_ptr<void, ModuleCloser> module(dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!module) {
    const char* why = dlerror();
    throw HostFailure(std::string("XLSX output needs ") + kModule + " beside the product libraries: " +
                      (why != nullptr ? why : "it cannot be loaded"));
  }
  using Writer = decltype(&TORVEBOMBomWriteXlsx);
  auto write = reinterpret_cast<Writer>(dlsym(module.get(), "TORVEBOMBomWriteXlsx"));
  if (write == nullptr) throw HostFailure(std::string(kModule) + " has no XLSX writer in it");
  std::vector<const char*> lines;
  lines.reserve(summary.size());
  for (const std::string& line : summary) lines.push_back(line.c_str());
  char error[512] = "";
  if (write(&table, metadata.c_str(), lines.data(), lines.size(), path.c_str(), error, sizeof error) != 0)
    throw HostFailure(error);
  if (error[0] != '\0') ErrorStream::WriteLine(std::string("ebom: ") + error);
}

}  // namespace ebomhost

#include "host/BomXlsxWriter.h"

#include <dlfcn.h>

#include <memory>

#include "host/HostFailure.h"
#include "host/xlsx/TORVEBOMBomXlsx.h"

namespace ebomhost {
namespace {

struct ModuleCloser {
  void operator()(void* module) const noexcept { dlclose(module); }
};

constexpr const char* kModule = "libTORVEBOMBomXlsx.so";

}  // namespace

void WriteXlsx(const TORVEBOMBomTable& table, const std::string& metadata, const std::vector<std::string>& summary,
               const std::string& path) {
  // Found on the program's own library path, beside the product libraries.
  std::unique_ptr<void, ModuleCloser> module(dlopen(kModule, RTLD_NOW | RTLD_LOCAL));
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
}

}  // namespace ebomhost

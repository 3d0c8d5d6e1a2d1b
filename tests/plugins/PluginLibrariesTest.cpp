// The plug-ins are libraries of their own beside the product library, each showing
// only its factory, and nothing links them: the product and the host load them by name.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "PluginTestSupport.h"

namespace {

// Returns what the command prints to standard output, or an empty text if it cannot be started.
// The exit status is not reported, so callers must judge by the text.
std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, got);
  return text;
}

bool HasTool(const char* name) { return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0; }

struct Plugin {
  const char* library;
  const char* factory;
};

const Plugin kPlugins[] = {{"TORVEBOMAssemProcPool", "TORVCreateEBOMAssemProcPool"},
                           {"TORVEBOMAssemblyExporter", "TORVCreateEBOMAssemblyExporter"},
                           {"TORVDefaultHeaderExporter", "TORVCreateDefaultHeaderExporter"}};

TEST(PluginLibraries, LieBesideTheProductLibraryAndShowOnlyTheirFactory) {
  struct stat info;
  ASSERT_EQ(stat(TORVEBOM_LIB_DIR "/libTORVEBOMBase.so", &info), 0);
  for (const Plugin& plugin : kPlugins) {
    const std::string path = std::string(TORVEBOM_LIB_DIR) + "/lib" + plugin.library + ".so";
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    // Without nm only the presence of the library is checked.
    if (!HasTool("nm")) continue;
    // The name is the last field of each nm line, whatever stands before it.
    std::string symbols = Output("nm -D --defined-only '" + path + "' | awk '{print $NF}'");
    std::set<std::string> names;
    for (std::size_t begin = 0, end; (end = symbols.find('\n', begin)) != std::string::npos; begin = end + 1)
      names.insert(symbols.substr(begin, end - begin));
    // Linkers may add these names by themselves; they say nothing about what the plug-in exports.
    for (const char* linker : {"_init", "_fini", "_edata", "_end", "__bss_start"}) names.erase(linker);
    // Equality of the sets catches both an extra symbol and a factory that is absent or has a
    // mangled name.
    EXPECT_EQ(names, std::set<std::string>{plugin.factory}) << path;
  }
}

TEST(PluginLibraries, NeitherTheProductNorTheHostLinksThem) {
  if (!HasTool("readelf")) GTEST_SKIP() << "readelf is not installed";
  for (const std::string& binary : {std::string(TORVEBOM_LIB_DIR "/libTORVEBOMBase.so"),
                                   std::string(TORVEBOM_BIN_DIR "/ebom")}) {
    std::string needed = Output("readelf -d '" + binary + "'");
    // Guards the loop below: if readelf printed nothing, no plug-in name would be found and the
    // test would pass without having looked at anything.
    ASSERT_NE(needed.find("NEEDED"), std::string::npos) << binary;
    for (const Plugin& plugin : kPlugins) EXPECT_EQ(needed.find(plugin.library), std::string::npos) << binary;
  }
}

}  // namespace

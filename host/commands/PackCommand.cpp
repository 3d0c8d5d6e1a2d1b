#include "host/commands/PackCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "host/Converter.h"
#include "host/commands/CommandRun.h"
#include "host/output/ErrorStream.h"
#include "road/TORVEBOMRoadInputFile.h"
#include "host/PathRebase.h"
#include "host/ReadTree.h"
#include "host/Sha256.h"
#include "host/output/TreeText.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {
namespace fs = std::filesystem;

constexpr const char* kManifest = "manifest.json";

struct Packed {
  std::string source;  // where the file is read
  long long size = 0;
  std::string sha256;
};

class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// Hashes `source` and, when `target` is given, copies it there. False when it is no
// regular file: it is opened without blocking and checked before one byte is read.
bool CopyRegular(const std::string& source, const std::string& target, Packed& packed) {
  Descriptor in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info;
  if (in.Get() < 0 || ::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::unique_ptr<std::ofstream> out;
  if (!target.empty()) {
    std::error_code ignored;
    fs::create_directories(fs::path(target).parent_path(), ignored);
    out = std::make_unique<std::ofstream>(target, std::ios::binary | std::ios::trunc);
    if (!*out) throw HostFailure("cannot write " + target + ": " + std::strerror(errno));
  }
  Sha256 hash;
  char buffer[1 << 16];
  long long size = 0;
  for (;;) {
    const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw HostFailure("cannot read " + source + ": " + std::strerror(errno));
    if (got == 0) break;
    hash.Update(buffer, static_cast<std::size_t>(got));
    if (out) out->write(buffer, got);
    size += got;
  }
  if (out && !out->flush()) throw HostFailure("cannot write " + target);
  packed.size = size;
  packed.sha256 = hash.HexDigest();
  return true;
}

// Answers whether the folder is there already; throws unless it is new or empty.
bool CheckFolder(const std::string& folder) {
  std::error_code error;
  if (!fs::exists(folder, error)) return false;
  if (!fs::is_directory(folder, error)) throw HostFailure("cannot pack into " + folder + ": it is not a folder");
  if (!fs::is_empty(folder, error)) throw HostFailure("cannot pack into " + folder + ": it is not empty");
  return true;
}

bool Climbs(const fs::path& relative) {
  return relative.empty() || relative.is_absolute() || *relative.begin() == "..";
}
}  // namespace

ExitCode Packer::Pack(const std::string& file, const std::string& folder, bool allowOutside,
                      const HostOptions& options) {
  TORVEBOMRoadInputFile::Check(file);
  const bool folderExists = CheckFolder(folder);
  const std::string name = fs::path(file).filename().string();
  const fs::path source = PathRebase::FolderOf(file);

  // Where each named file comes from and where it goes, decided before anything is written.
  TORVEBOMAssemblyTree tree;
  ReadTree(file, options, true, tree);
  const PathRebase rebase(file, folder + "/" + name);
  std::map<std::string, std::string> destinations;  // FilePath as written in FILE -> in the pack
  std::map<std::string, Packed> packed;             // by destination
  std::map<std::string, std::string> outsideNames;  // source -> destination below outside/
  ExitCode code = ExitCode::kOk;
  auto warn = [&](const std::string& text) {
    code = ExitCode::kProblemFound;
    if (options.verbosity != Verbosity::kQuiet) ErrorStream::WriteLine("ebom: warning: " + text);
  };
  for (int i = 0; i < tree.GetDocumentCount(); ++i) {
    const std::string path = Utf8(tree.GetDocument(i)->filePath);
    if (path.empty() || destinations.count(path) > 0) continue;
    std::string rebased;
    if (!rebase.Rebase(path, rebased) && path[0] != '/') {
      warn("the path \"" + path + "\" cannot be packed: it is not portable; it is written as it stands");
      destinations[path] = path;
      continue;
    }
    const fs::path from = path[0] == '/' ? fs::path(path).lexically_normal() : (source / path).lexically_normal();
    fs::path relative = from.lexically_relative(source);
    std::string destination = relative.generic_string();
    if (Climbs(relative)) {
      if (!allowOutside)
        throw HostFailure("refusing to pack " + file + ": the path \"" + path +
                          "\" leads out of its folder (give --allow-outside to pack it into outside/)");
      auto known = outsideNames.find(from.string());
      if (known != outsideNames.end()) {
        destination = known->second;
      } else {
        destination = "outside/" + from.filename().string();
        for (int n = 2; packed.count(destination) > 0; ++n)
          destination = "outside/" + std::to_string(n) + "/" + from.filename().string();
        outsideNames[from.string()] = destination;
      }
    }
    if (destination == name || destination == kManifest)
      throw HostFailure("refusing to pack " + file + ": the path \"" + path + "\" would overwrite the pack's " +
                        destination);
    destinations[path] = destination;
    if (packed.count(destination) > 0) continue;
    struct stat info;
    if (::stat(from.c_str(), &info) != 0) {
      warn("the file " + from.string() + " of \"" + path + "\" is not found; it is not in the pack");
      continue;
    }
    if (!S_ISREG(info.st_mode)) {
      warn("the file " + from.string() + " of \"" + path + "\" is no regular file (a folder, a device or a FIFO); "
           "it is not in the pack");
      continue;
    }
    packed[destination] = Packed{from.string(), 0, std::string()};
  }

  std::error_code error;
  if (!folderExists && !fs::create_directories(folder, error))
    throw HostFailure("cannot pack into " + folder + ": " + error.message());
  for (auto& entry : packed)
    if (!CopyRegular(entry.second.source, folder + "/" + entry.first, entry.second))
      throw HostFailure("cannot pack " + entry.second.source + ": it is no longer a regular file");
  HostOptions written = options;
  written.keepMissing = true;  // a pack carries every document, missing ones too
  Converter::Convert(file, folder + "/" + name, written, [&](TORVEBOMAssemblyTree& copy) {
    for (int i = 0; i < copy.GetDocumentCount(); ++i) {
      auto found = destinations.find(Utf8(copy.GetDocument(i)->filePath));
      if (found != destinations.end()) copy.GetDocument(i)->filePath = FromUtf8(found->second);
    }
  });
  Packed root{folder + "/" + name, 0, std::string()};
  if (!CopyRegular(root.source, std::string(), root)) throw HostFailure("cannot read back " + root.source);
  packed[name] = root;

  nlohmann::ordered_json manifest = {{"root", name}, {"files", nlohmann::ordered_json::array()}};
  for (const auto& entry : packed)
    manifest["files"].push_back({{"path", entry.first}, {"size", entry.second.size}, {"sha256", entry.second.sha256}});
  std::ofstream out(folder + "/" + kManifest, std::ios::binary);
  out << manifest.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  if (!out.flush()) throw HostFailure("cannot write " + folder + "/" + kManifest);
  return code;
}

namespace {
struct PackOptions {
  CommonOptions common;
  std::string file;
  std::string folder;
  bool allowOutside = false;
};
}  // namespace

void AddPackCommand(CLI::App& app, CommandRun& run) {
  auto options = std::make_shared<PackOptions>();
  CLI::App* pack =
      app.add_subcommand("pack", "Copy FILE and every file it names into DIR, with paths and a manifest");
  pack->add_option("FILE", options->file, "E-BOM file to pack")->required();
  pack->add_option("DIR", options->folder, "New or empty folder for the copy")->required();
  pack->add_flag("--allow-outside", options->allowOutside,
                 "Also pack files outside FILE's folder (into DIR/outside/)");
  CommandRun::AddCommonOptions(*pack, options->common);
  pack->callback([&run, options] {
    run.ChooseWhole(options->common, [options](HostMessageSink&) -> CommandResult {
      return Packer::Pack(options->file, options->folder, options->allowOutside, options->common.host);
    });
  });
}

}  // namespace ebomhost

/*
 * Copies an E-BOM file and the files its documents name into a new or empty folder, then lists
 * them in a JSON manifest. The pack is planned first: every FilePath gets a destination or a
 * warning, and a refusal throws before anything is written. Then the named files are copied and
 * hashed, the E-BOM file is rewritten with the new paths, and its copy is hashed as well. From the
 * first copy on, a guard object removes the half-made result unless the last step is reached.
 */
#include "host/commands/PackCommand.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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

// One file of the pack. Planning sets only the source; size and sha256 hold real values once
// CopyRegular has succeeded.
struct Packed {
  std::string source;  // where the file is read
  long long size = 0;
  std::string sha256;
};

// Owns a file descriptor and closes it at the end of the scope, also when an exception passes. A
// negative descriptor is allowed and means there is nothing to close. Copying is deleted because
// two owners would close the same number twice.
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

// The file system's own files (/proc, /sys) look regular but are made as they are read.
bool OfTheSystem(int descriptor) {
  struct statfs system;
  // When the file system cannot be determined, the file counts as one of the system and is
  // refused.
  if (::fstatfs(descriptor, &system) != 0) return true;
  return system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC || system.f_type == DEBUGFS_MAGIC;
}

// Hashes `source` and, when `target` is given, copies it there. False when it is no
// regular file of its own: it is opened without following a last symbolic link and
// without blocking, and checked on the open descriptor before one byte is read.
bool CopyRegular(const std::string& source, const std::string& target, Packed& packed) {
  Descriptor in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info;
  if (in.Get() < 0 || ::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode) || OfTheSystem(in.Get())) return false;
  // Stays -1 without a target, which turns the write loop and the fsync off and leaves a pure
  // hashing pass.
  int outFd = -1;
  if (!target.empty()) {
    std::error_code ignored;
    fs::create_directories(fs::path(target).parent_path(), ignored);
    // O_EXCL makes an existing target an error, so a copy never replaces a file that is already
    // there.
    outFd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (outFd < 0) throw HostFailure("cannot write " + target + ": " + std::strerror(errno));
  }
  Descriptor out(outFd);
  Sha256 hash;
  char buffer[1 << 16];
  long long size = 0;
  for (;;) {
    const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
    // A signal may interrupt the call before any byte is transferred; that is no error, so the
    // read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw HostFailure("cannot read " + source + ": " + std::strerror(errno));
    if (got == 0) break;
    hash.Update(buffer, static_cast<std::size_t>(got));
    // write may take fewer bytes than offered. If 65536 were read and the first call takes 40000,
    // the next one offers the remaining 25536 from buffer + 40000.
    for (ssize_t done = 0; out.Get() >= 0 && done < got;) {
      const ssize_t put = ::write(out.Get(), buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) throw HostFailure("cannot write " + target + ": " + std::strerror(errno));
      done += put;
    }
    size += got;
  }
  // Some write errors only show when the data reaches the disk, so fsync must succeed before the
  // copy counts as done.
  if (out.Get() >= 0 && ::fsync(out.Get()) != 0)
    throw HostFailure("cannot write " + target + ": " + std::strerror(errno));
  // Size and digest come from the bytes actually read, so they describe the copy even if the
  // source changes later.
  packed.size = size;
  packed.sha256 = hash.HexDigest();
  return true;
}

// Whether `path` opens, without following a last symbolic link, as a regular file that
// is no file of the system.
bool IsOwnRegular(const std::string& path) {
  Descriptor in(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info;
  return in.Get() >= 0 && ::fstat(in.Get(), &info) == 0 && S_ISREG(info.st_mode) && !OfTheSystem(in.Get());
}

// The path with every symbolic link and "..", resolved; empty when it does not exist.
std::string Resolved(const std::string& path) {
  // With a null second argument realpath allocates the result itself, and the caller has to free
  // it.
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::string();
  std::string text(real);
  std::free(real);
  return text;
}

// Until Keep, removes what the pack wrote: the folder it made, or what it put into
// the empty folder it was given.
class HalfMadePack {
 public:
  HalfMadePack(std::string folder, bool existed) : m_folder(std::move(folder)), m_existed(existed) {}
  ~HalfMadePack() {
    if (m_kept) return;
    // A destructor must not throw, so errors of the clean-up are dropped and the failure that led
    // here stays the one reported.
    std::error_code ignored;
    if (!m_existed) {
      fs::remove_all(m_folder, ignored);
      return;
    }
    // The folder was there before the pack, so only its entries are removed and the folder itself
    // stays.
    for (fs::directory_iterator entry(m_folder, ignored), end; !ignored && entry != end; entry.increment(ignored))
      fs::remove_all(entry->path(), ignored);
  }
  HalfMadePack(const HalfMadePack&) = delete;
  HalfMadePack& operator=(const HalfMadePack&) = delete;
  void Keep() { m_kept = true; }

 private:
  std::string m_folder;
  bool m_existed;
  bool m_kept = false;
};

// Answers whether the folder is there already; throws unless it is new or empty.
bool CheckFolder(const std::string& folder) {
  std::error_code error;
  if (!fs::exists(folder, error)) return false;
  if (!fs::is_directory(folder, error)) throw HostFailure("cannot pack into " + folder + ": it is not a folder");
  if (!fs::is_empty(folder, error)) throw HostFailure("cannot pack into " + folder + ": it is not empty");
  return true;
}

// Judges a path relative to FILE's folder: "sub/a.prt" stays inside, "../a.prt" climbs. An empty
// path also counts as climbing, because lexically_relative answers that when no relative path
// exists.
bool Climbs(const fs::path& relative) {
  return relative.empty() || relative.is_absolute() || *relative.begin() == "..";
}
}  // namespace

ExitCode Packer::Pack(const std::string& file, const std::string& folder, bool allowOutside,
                      const HostOptions& options) {
  TORVEBOMRoadInputFile::Check(file);
  const bool folderExists = CheckFolder(folder);
  const std::string name = fs::path(file).filename().string();
  const fs::path given = PathRebase::FolderOf(file);
  // What is inside the folder is judged on resolved paths: a symbolic link in it that
  // leads out of it leads out.
  const std::string realSource = Resolved(given.empty() ? "." : given.string());
  if (realSource.empty()) throw HostFailure("cannot pack " + file + ": its folder cannot be resolved");
  const fs::path source(realSource);

  // Where each named file comes from and where it goes, decided before anything is written.
  TORVEBOMAssemblyTree tree;
  // Missing components are kept whatever the options say, so that their files are considered and
  // warned about too.
  ReadTree(file, options, true, tree);
  const PathRebase rebase(file, folder + "/" + name);
  std::map<std::string, std::string> destinations;  // FilePath as written in FILE -> in the pack
  std::map<std::string, Packed> packed;             // by destination
  std::map<std::string, std::string> outsideNames;  // source -> destination below outside/
  ExitCode code = ExitCode::kOk;
  // Quiet mode suppresses only the text; the exit code still reports the problem.
  auto warn = [&](const std::string& text) {
    code = ExitCode::kProblemFound;
    if (options.verbosity != Verbosity::kQuiet) ErrorStream::WriteLine("ebom: warning: " + text);
  };
  for (int i = 0; i < tree.GetDocumentCount(); ++i) {
    const std::string path = Utf8(tree.GetDocument(i)->filePath);
    // Many documents may share one FilePath; it is decided once, and its warning appears once.
    if (path.empty() || destinations.count(path) > 0) continue;
    std::string rebased;
    // Only the answer of Rebase counts here, not the rebased text. Absolute paths go on even when
    // it fails, since they are judged by where they lead.
    if (!rebase.Rebase(path, rebased) && path[0] != '/') {
      warn("the path \"" + path + "\" cannot be packed: it is not portable; it is written as it stands");
      destinations[path] = path;
      continue;
    }
    const fs::path named = path[0] == '/' ? fs::path(path).lexically_normal() : (given / path).lexically_normal();
    const std::string real = Resolved(named.string());
    // A file that does not exist cannot be resolved, so its place is worked out from the text
    // alone. With FILE in /w/a, a missing "sub/../b.prt" becomes /w/a/b.prt and is still
    // recognised as inside the folder.
    const fs::path from = !real.empty() ? fs::path(real) : path[0] == '/' ? named : (source / path).lexically_normal();
    fs::path relative = from.lexically_relative(source);
    std::string destination = relative.generic_string();
    if (Climbs(relative)) {
      if (!allowOutside)
        throw HostFailure("refusing to pack " + file + ": the path \"" + path +
                          "\" leads out of its folder (give --allow-outside to pack it into outside/)");
      // Two FilePaths that lead to the same outside file share one destination, so it is copied
      // once.
      auto known = outsideNames.find(from.string());
      if (known != outsideNames.end()) {
        destination = known->second;
      } else {
        destination = "outside/" + from.filename().string();
        // If packed already holds outside/bolt.prt, a different bolt.prt tries outside/2/bolt.prt,
        // then outside/3/bolt.prt.
        for (int n = 2; packed.count(destination) > 0; ++n)
          destination = "outside/" + std::to_string(n) + "/" + from.filename().string();
        outsideNames[from.string()] = destination;
      }
    }
    // These two names at the top of the pack are reserved for the rewritten E-BOM file and the
    // manifest, which are written after the copies.
    if (destination == name || destination == kManifest)
      throw HostFailure("refusing to pack " + file + ": the path \"" + path + "\" would overwrite the pack's " +
                        destination);
    // Recorded before the file is looked at, so the FilePath is rewritten in the copy even when
    // the file is missing and only a warning is given.
    destinations[path] = destination;
    if (packed.count(destination) > 0) continue;
    struct stat info;
    if (::stat(from.c_str(), &info) != 0) {
      warn("the file " + from.string() + " of \"" + path + "\" is not found; it is not in the pack");
      continue;
    }
    if (!S_ISREG(info.st_mode) || !IsOwnRegular(from.string())) {
      warn("the file " + from.string() + " of \"" + path + "\" is no regular file (a folder, a device, a FIFO or a "
           "file of the system); it is not in the pack");
      continue;
    }
    packed[destination] = Packed{from.string(), 0, std::string()};
  }

  std::error_code error;
  if (!folderExists && !fs::create_directories(folder, error))
    throw HostFailure("cannot pack into " + folder + ": " + error.message());
  // Created after the folder and before the first copy, so any exception from here on undoes what
  // was written.
  HalfMadePack made(folder, folderExists);
  // The files were checked during planning but may have changed since, so CopyRegular checks each
  // one again on the descriptor it reads from.
  for (auto& entry : packed)
    if (!CopyRegular(entry.second.source, folder + "/" + entry.first, entry.second))
      throw HostFailure("cannot pack " + entry.second.source + ": it is no longer a regular file");
  HostOptions written = options;
  written.keepMissing = true;  // a pack carries every document, missing ones too
  Converter::Convert(file, folder + "/" + name, written, [&](TORVEBOMAssemblyTree& copy) {
    for (int i = 0; i < copy.GetDocumentCount(); ++i) {
      // The lookup uses the FilePath as written in FILE, the same text that planning used as key.
      // Empty paths have no entry and stay empty.
      auto found = destinations.find(Utf8(copy.GetDocument(i)->filePath));
      if (found != destinations.end()) copy.GetDocument(i)->filePath = FromUtf8(found->second);
    }
  });
  // The E-BOM copy can be measured only after Convert has written it. The empty target makes
  // CopyRegular hash it without copying, and it joins packed after the copy loop so that it is not
  // copied onto itself.
  Packed root{folder + "/" + name, 0, std::string()};
  if (!CopyRegular(root.source, std::string(), root)) throw HostFailure("cannot read back " + root.source);
  packed[name] = root;

  nlohmann::ordered_json manifest = {{"root", name}, {"files", nlohmann::ordered_json::array()}};
  // The map is sorted by destination, so the manifest lists the files in path order, with the root
  // file among them.
  for (const auto& entry : packed)
    manifest["files"].push_back({{"path", entry.first}, {"size", entry.second.size}, {"sha256", entry.second.sha256}});
  std::ofstream out(folder + "/" + kManifest, std::ios::binary);
  // Indents by one space. File names need not be valid UTF-8, and the replace handler substitutes
  // bad bytes where dump would otherwise throw.
  out << manifest.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  // Closing flushes the buffer, so the check that follows also sees errors of the last write.
  out.close();
  if (!out) throw HostFailure("cannot write " + folder + "/" + kManifest + ": " + std::strerror(errno != 0 ? errno : EIO));
  // Must stay the last step that can matter: before it, leaving the function removes the pack.
  // Warnings do not prevent it, so a pack with code kProblemFound is kept.
  made.Keep();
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
  // Shared with the callback because CLI11 keeps references to these fields and fills them while
  // parsing, after this function has returned.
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

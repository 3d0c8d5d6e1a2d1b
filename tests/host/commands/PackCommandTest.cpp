// ebom pack: a copy that travels on its own, with a manifest that proves its bytes.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <nlohmann/json.hpp>

#include "tests/host/HostTestSupport.h"
#include "host/Sha256.h"

namespace {

using namespace hosttest;

// Takes data and size rather than a C string, so zero bytes in a part file count too. The manifest
// checks below rest on this helper, which is why the standard vectors are tested through it first.
std::string Sha(const std::string& bytes) {
  ebomhost::Sha256 hash;
  hash.Update(bytes.data(), bytes.size());
  return hash.HexDigest();
}

TEST(Sha256, MatchesTheStandardVectors) {
  EXPECT_EQ(Sha(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // The short inputs fit in one 64-byte block. The next one has 56 bytes, and with the padding
  // byte and the 8-byte length it needs 65, so it spills into a second block.
  EXPECT_EQ(Sha("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  ebomhost::Sha256 pieces;  // fed in uneven pieces across block ends
  const std::string million(1000000, 'a');
  // 997 is no multiple of 64, so the pieces keep straddling block ends. 1003 full pieces cover
  // 999991 bytes and the last holds 9; the min keeps that one from reading past the end.
  for (std::size_t at = 0; at < million.size(); at += 997) pieces.Update(million.data() + at, std::min<std::size_t>(997, million.size() - at));
  EXPECT_EQ(pieces.HexDigest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Each example is checked in place, packed, and its copy checked again while the originals are out
// of reach. The same exit code and number of lines show that the pack lost nothing the check can
// see.
TEST(EbomPack, TheCopyChecksAloneWithTheOriginalMovedAway) {
  ScratchFolder scratch;
  scratch.Copy(TORVEBOM_EXAMPLES, "examples");
  for (const char* example : {"machine", "bracket", "building"}) {
    const std::string file = scratch / ("examples/" + std::string(example) + "/" + example + ".xml");
    const std::string pack = scratch / ("pack-" + std::string(example));
    Outcome original = Ebom({"check", file});
    Outcome packed = Ebom({"pack", file, pack});
    // Exit 1 is let through because an example may have problems of its own, such as the missing
    // parts of the machine. Only 2, a pack that failed, is ruled out.
    EXPECT_LE(packed.code, 1) << example << packed.err;
    std::vector<std::string> before = Lines(original.out);
    ASSERT_FALSE(before.empty());
    // With the folder renamed, a path in the copy that still led back to the original would no
    // longer resolve. It is renamed back right after the run, before any assertion can leave the
    // test, as the next example is read from it.
    std::filesystem::rename(scratch / "examples", scratch / "moved");
    Outcome alone = Ebom({"check", pack + "/" + example + ".xml"});
    std::filesystem::rename(scratch / "moved", scratch / "examples");
    EXPECT_EQ(alone.code, original.code) << example;
    std::vector<std::string> after = Lines(alone.out);
    ASSERT_EQ(after.size(), before.size()) << alone.out;
    // The text before the first colon is left out, since the two runs were given different file
    // paths; the rest of the line has to match.
    EXPECT_EQ(after[0].substr(after[0].find(':')), before[0].substr(before[0].find(':'))) << example;

    nlohmann::json manifest = nlohmann::json::parse(ReadBytes(pack + "/manifest.json"));
    EXPECT_EQ(manifest["root"], std::string(example) + ".xml");
    ASSERT_GT(manifest["files"].size(), 1u);
    for (const nlohmann::json& entry : manifest["files"]) {
      // Manifest paths are relative to the pack folder. The bytes are read back from the copy, so
      // size and hash are proved for what was written, not for the source.
      const std::string bytes = ReadBytes(pack + "/" + entry["path"].get<std::string>());
      EXPECT_EQ(entry["size"], bytes.size()) << entry["path"];
      EXPECT_EQ(entry["sha256"], Sha(bytes)) << entry["path"];
    }
  }
}

TEST(EbomPack, RefusesPathsOutOfTheFolderAndNeverOpensAFifo) {
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch / "vault/asm");
  std::filesystem::create_directories(scratch / "vault/lib");
  std::string bytes = ReadBytes(TORVEBOM_EXAMPLES "/bracket/bracket.xml");
  // The lambda edits the captured bytes in place. An ASSERT inside it leaves only the lambda, not
  // the test, and it needs the void return type.
  auto replace = [&bytes](const std::string& from, const std::string& to) {
    ASSERT_NE(bytes.find(from), std::string::npos) << from;
    bytes.replace(bytes.find(from), from.size(), to);
  };
  // The file will lie in vault/asm, so this path climbs to vault/lib, one level above the folder
  // of the file. The part exists there, so a refusal can only come from where it lies.
  replace("FilePath=\"parts/plate.prt\"", "FilePath=\"../lib/plate.prt\"");
  replace("FilePath=\"parts/nut_m8.prt\"", "FilePath=\"parts/nut.fifo\"");
  const std::string file = scratch.Write("vault/asm/bracket.xml", bytes);
  scratch.Write("vault/lib/plate.prt", "plate\n");
  // Copying a directory without options takes the files directly in it and does not descend
  // further. The target's parent must exist already, hence the folders made at the start.
  std::filesystem::copy(TORVEBOM_EXAMPLES "/bracket/parts", scratch / "vault/asm/parts");
  std::filesystem::copy(TORVEBOM_EXAMPLES "/bracket/bracket.asm", scratch / "vault/asm/bracket.asm");
  ASSERT_EQ(::mkfifo((scratch / "vault/asm/parts/nut.fifo").c_str(), 0600), 0);

  Outcome refused = Ebom({"pack", file, scratch / "pack"});
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.err, "ebom: refusing to pack " + file +
                             ": the path \"../lib/plate.prt\" leads out of its folder (give --allow-outside to pack "
                             "it into outside/)\n");
  // A refusal must come before the folder is made. The next run relies on it too, because it packs
  // into the same path and a folder with content is refused.
  EXPECT_FALSE(std::filesystem::exists(scratch / "pack"));

  // A FIFO that nobody writes would block a reader for ever: the pack finishes.
  Outcome allowed = Ebom({"pack", "--allow-outside", file, scratch / "pack"});
  // Exit 1, not 2: the FIFO is reported and left out, while the rest is packed.
  EXPECT_EQ(allowed.code, 1) << allowed.err;
  EXPECT_NE(allowed.err.find("nut.fifo\" is no regular file"), std::string::npos) << allowed.err;
  EXPECT_EQ(ReadBytes(scratch / "pack/outside/plate.prt"), "plate\n");
  // The path inside the packed file is rewritten as well. With the old ../lib path the copy would
  // look for the plate outside the pack.
  EXPECT_NE(ReadBytes(scratch / "pack/bracket.xml").find("FilePath=\"outside/plate.prt\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(scratch / "pack/parts/nut.fifo"));

  // The same command as before, but its folder now holds the first pack, so nothing may be mixed
  // into it or overwritten.
  Outcome notEmpty = Ebom({"pack", "--allow-outside", file, scratch / "pack"});
  EXPECT_EQ(notEmpty.code, 2);
  EXPECT_EQ(notEmpty.err, "ebom: cannot pack into " + scratch / "pack" + ": it is not empty\n");
}

// The bracket in scratch/vault with its part files, one of them replaced by `plate`.
std::string VaultBracket(ScratchFolder& scratch) {
  std::filesystem::create_directories(scratch / "vault");
  // The vault exists by now, so the content of the example goes straight into it: bracket.xml
  // lands beside the parts folder. The copy belongs to the test, which may replace parts in it.
  std::filesystem::copy(TORVEBOM_EXAMPLES "/bracket", scratch / "vault", std::filesystem::copy_options::recursive);
  return scratch / "vault/bracket.xml";
}

TEST(EbomPack, ASymbolicLinkOutOfTheFolderLeadsOut) {
  ScratchFolder scratch;
  const std::string file = VaultBracket(scratch);
  const std::string secret = scratch.Write("secret.txt", "the secret\n");
  // The plate has to go first, because a symbolic link cannot be created over an existing file.
  // The path in the XML stays parts/plate.prt and looks harmless by its text; only resolving the
  // link shows that it leads out.
  std::filesystem::remove(scratch / "vault/parts/plate.prt");
  std::filesystem::create_symlink(secret, scratch / "vault/parts/plate.prt");

  Outcome refused = Ebom({"pack", file, scratch / "pack"});
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.err.find("leads out of its folder"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(scratch / "pack"));

  // Allowed out, it goes where outside files go, under its own name, and never as a link.
  Outcome allowed = Ebom({"pack", "--allow-outside", file, scratch / "pack"});
  EXPECT_LE(allowed.code, 1) << allowed.err;
  EXPECT_FALSE(std::filesystem::exists(scratch / "pack/parts/plate.prt"));
  // The copy bears the name of the link's target, secret.txt, not plate.prt, the name the XML
  // gives.
  EXPECT_EQ(ReadBytes(scratch / "pack/outside/secret.txt"), "the secret\n");
  EXPECT_FALSE(std::filesystem::is_symlink(scratch / "pack/outside/secret.txt"));
}

TEST(EbomPack, FilesOfTheSystemAreNotPacked) {
  ScratchFolder scratch;
  std::string bytes = ReadBytes(TORVEBOM_EXAMPLES "/bracket/bracket.xml");
  const std::string from = "FilePath=\"parts/plate.prt\"";
  // Asserted before the replace, because a position of npos would make replace throw.
  ASSERT_NE(bytes.find(from), std::string::npos);
  bytes.replace(bytes.find(from), from.size(), "FilePath=\"/proc/self/environ\"");
  const std::string file = scratch.Write("vault/bracket.xml", bytes);
  // Outside files are allowed here, so the path alone is no ground for refusal. The environment of
  // a process must still not end up in a folder that is passed on; the run ends with 1 and packs
  // the rest.
  Outcome run = Ebom({"pack", "--allow-outside", file, scratch / "pack"});
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(run.err.find("environ of \"/proc/self/environ\" is no regular file"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(scratch / "pack/outside/environ"));
  // The manifest must not list it either, or it would promise a file that the pack does not hold.
  EXPECT_EQ(ReadBytes(scratch / "pack/manifest.json").find("environ"), std::string::npos);
}

// Two targets fail in the same way: one that the command has to make and one that was there
// before. The first must vanish, the second must stay but be empty again.
TEST(EbomPack, AFailedPackLeavesNoHalfMadeFolder) {
  ScratchFolder scratch;
  const std::string file = VaultBracket(scratch);
  // 3 << 20 is 3145728 bytes, three times the limit of 1048576 set below, so the copy starts and
  // then breaks off.
  scratch.Write("vault/parts/plate.prt", std::string(3 << 20, 'p'));
  std::filesystem::create_directory(scratch / "given");
  // A file size limit that the large part passes: its copy fails half-way.
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
  // without special rights.
  small.rlim_cur = 1 << 20;
  // By default SIGXFSZ ends the process that writes past the limit. Ignored, it lets the write
  // fail with EFBIG instead, whose text "File too large" is looked for below.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Outcome made = Ebom({"pack", file, scratch / "pack"});
  Outcome given = Ebom({"pack", file, scratch / "given"});
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Limit and handler are put back before the first check, so that later tests in this process can
  // write large files again.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(made.code, 2);
  EXPECT_NE(made.err.find("File too large"), std::string::npos) << made.err;
  EXPECT_FALSE(std::filesystem::exists(scratch / "pack"));
  EXPECT_EQ(given.code, 2);
  EXPECT_TRUE(std::filesystem::is_empty(scratch / "given"));
}

}  // namespace

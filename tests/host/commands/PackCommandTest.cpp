// ebom pack: a copy that travels on its own, with a manifest that proves its bytes.
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "tests/host/HostTestSupport.h"
#include "host/Sha256.h"

namespace {

using namespace hosttest;

std::string Sha(const std::string& bytes) {
  ebomhost::Sha256 hash;
  hash.Update(bytes.data(), bytes.size());
  return hash.HexDigest();
}

TEST(Sha256, MatchesTheStandardVectors) {
  EXPECT_EQ(Sha(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  ebomhost::Sha256 pieces;  // fed in uneven pieces across block ends
  const std::string million(1000000, 'a');
  for (std::size_t at = 0; at < million.size(); at += 997) pieces.Update(million.data() + at, std::min<std::size_t>(997, million.size() - at));
  EXPECT_EQ(pieces.HexDigest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(EbomPack, TheCopyChecksAloneWithTheOriginalMovedAway) {
  ScratchFolder scratch;
  scratch.Copy(TORVEBOM_EXAMPLES, "examples");
  for (const char* example : {"machine", "bracket", "building"}) {
    const std::string file = scratch / ("examples/" + std::string(example) + "/" + example + ".xml");
    const std::string pack = scratch / ("pack-" + std::string(example));
    Outcome original = Ebom({"check", file});
    Outcome packed = Ebom({"pack", file, pack});
    EXPECT_LE(packed.code, 1) << example << packed.err;
    std::vector<std::string> before = Lines(original.out);
    ASSERT_FALSE(before.empty());
    std::filesystem::rename(scratch / "examples", scratch / "moved");
    Outcome alone = Ebom({"check", pack + "/" + example + ".xml"});
    std::filesystem::rename(scratch / "moved", scratch / "examples");
    EXPECT_EQ(alone.code, original.code) << example;
    std::vector<std::string> after = Lines(alone.out);
    ASSERT_EQ(after.size(), before.size()) << alone.out;
    EXPECT_EQ(after[0].substr(after[0].find(':')), before[0].substr(before[0].find(':'))) << example;

    nlohmann::json manifest = nlohmann::json::parse(ReadBytes(pack + "/manifest.json"));
    EXPECT_EQ(manifest["root"], std::string(example) + ".xml");
    ASSERT_GT(manifest["files"].size(), 1u);
    for (const nlohmann::json& entry : manifest["files"]) {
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
  auto replace = [&bytes](const std::string& from, const std::string& to) {
    ASSERT_NE(bytes.find(from), std::string::npos) << from;
    bytes.replace(bytes.find(from), from.size(), to);
  };
  replace("FilePath=\"parts/plate.prt\"", "FilePath=\"../lib/plate.prt\"");
  replace("FilePath=\"parts/nut_m8.prt\"", "FilePath=\"parts/nut.fifo\"");
  const std::string file = scratch.Write("vault/asm/bracket.xml", bytes);
  scratch.Write("vault/lib/plate.prt", "plate\n");
  std::filesystem::copy(TORVEBOM_EXAMPLES "/bracket/parts", scratch / "vault/asm/parts");
  std::filesystem::copy(TORVEBOM_EXAMPLES "/bracket/bracket.asm", scratch / "vault/asm/bracket.asm");
  ASSERT_EQ(::mkfifo((scratch / "vault/asm/parts/nut.fifo").c_str(), 0600), 0);

  Outcome refused = Ebom({"pack", file, scratch / "pack"});
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.err, "ebom: refusing to pack " + file +
                             ": the path \"../lib/plate.prt\" leads out of its folder (give --allow-outside to pack "
                             "it into outside/)\n");
  EXPECT_FALSE(std::filesystem::exists(scratch / "pack"));

  // A FIFO that nobody writes would block a reader for ever: the pack finishes.
  Outcome allowed = Ebom({"pack", "--allow-outside", file, scratch / "pack"});
  EXPECT_EQ(allowed.code, 1) << allowed.err;
  EXPECT_NE(allowed.err.find("nut.fifo\" is no regular file"), std::string::npos) << allowed.err;
  EXPECT_EQ(ReadBytes(scratch / "pack/outside/plate.prt"), "plate\n");
  EXPECT_NE(ReadBytes(scratch / "pack/bracket.xml").find("FilePath=\"outside/plate.prt\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(scratch / "pack/parts/nut.fifo"));

  Outcome notEmpty = Ebom({"pack", "--allow-outside", file, scratch / "pack"});
  EXPECT_EQ(notEmpty.code, 2);
  EXPECT_EQ(notEmpty.err, "ebom: cannot pack into " + scratch / "pack" + ": it is not empty\n");
}

}  // namespace

/*
 * Checks TORVFilePath in two parts. Questions about the text alone (name, extension, parent,
 * absoluteness, joining to a base) run tables of cases and need no disk. Questions put to the
 * system (existence, folder or file, writability, opening) use a fixture that lays out a small
 * tree in a temporary folder, and build their paths from that folder's UTF-8 name. Two tests cover
 * paths the system cannot take: one with a zero unit inside it and one of a hundred megabytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/base/TORVFilePath.h"
#include "tests/base/TestSupport.h"

namespace {

TORVFilePath PathOf(const std::string& utf8, bool isDirectory = false) {
  return TORVFilePath(TORVString(utf8.c_str()), isDirectory);
}

struct NameCase {
  const char16_t* path;
  const char16_t* name;
  const char16_t* extension;
};

TEST(FilePathName, LastComponentAndExtension) {
  // Slashes at the end are dropped before the name is taken, so "a/b.txt//" gives "b.txt" and a
  // path of slashes only gives an empty name. An extension needs a dot that is neither the first
  // nor the last unit of the name: ".profile" and "trailing." have none, while ".hidden.xml" has
  // "xml". A backslash separates components too.
  const NameCase cases[] = {
      {u"a/b.txt", u"b.txt", u"txt"},
      {u"/abs/dir/file.XML", u"file.XML", u"XML"},
      {u"relative.xml", u"relative.xml", u"xml"},
      {u"dir/", u"dir", u""},
      {u"a/b.txt//", u"b.txt", u"txt"},
      {u"noext", u"noext", u""},
      {u".profile", u".profile", u""},
      {u"dir/.hidden.xml", u".hidden.xml", u"xml"},
      {u"archive.tar.gz", u"archive.tar.gz", u"gz"},
      {u"dir.d/file", u"file", u""},
      {u"trailing.", u"trailing.", u""},
      {u"..", u"..", u""},
      {u"../up.xml", u"up.xml", u"xml"},
      {u"a/../b/c.prt", u"c.prt", u"prt"},
      {u"C:\\win\\part.prt", u"part.prt", u"prt"},
      {u"mixed\\dir/x.y", u"x.y", u"y"},
      {u"", u"", u""},
      {u"/", u"", u""},
      {u"///", u"", u""},
  };
  for (const NameCase& c : cases) {
    TORVFilePath path(TORVString(c.path), false);
    // Names the failing case in the output, since the whole table shares the two checks below.
    SCOPED_TRACE(std::string(TORVStringAsciiCharUtil(path.GetString(), false, '?')));
    EXPECT_EQ(Units(path.GetName()), c.name);
    EXPECT_EQ(Units(path.GetLastExtension()), c.extension);
  }
}

TEST(FilePathName, PathWithAZeroUnitIsTextOnly) {
  // The length is given because the literal has a zero inside: 5 units for "dir/a", 1 for the zero
  // and 5 for "b.xml" make 11. Without it the text would end at "dir/a".
  std::u16string units(u"dir/a\0b.xml", 11);
  TORVFilePath path(TORVString(units.data(), units.size()), false);
  EXPECT_EQ(Units(path.GetName()), std::u16string(u"a\0b.xml", 7));
  EXPECT_EQ(Units(path.GetLastExtension()), u"xml");
  // The system would cut the path at the zero, so it never reaches the system.
  EXPECT_TRUE(path.GetNativePath().empty());
  EXPECT_FALSE(path.DoesFileExist());
  EXPECT_FALSE(path.IsDirectory());
  EXPECT_FALSE(path.IsWritable());
  EXPECT_EQ(path.OpenFile("r"), nullptr);
}

TEST(FilePathName, ExtensionIgnoringCase) {
  // The wanted extension may come with or without its leading dot. Only the part after the last
  // dot is compared, so "a.x.xml" does not match "x.xml". A path without an extension matches
  // nothing, not even an empty extension.
  struct Case {
    const char16_t* path;
    const char16_t* extension;
    bool expected;
  } cases[] = {
      {u"model.XML", u".xml", true},   {u"model.xml", u"XML", true},     {u"dir/model.Xml/", u"xml", true},
      {u"model.xmlx", u".xml", false}, {u"model.xm", u"xml", false},     {u"xml", u"xml", false},
      {u".xml", u"xml", false},        {u"a.x.xml", u"x.xml", false},    {u"", u"xml", false},
      {u"model", u"", false},          {u"dir.xml/model", u"xml", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TORVFilePath(TORVString(c.path)).HasLastExtensionIgnoringCase(TORVString(c.extension)), c.expected)
        << std::string(TORVStringAsciiCharUtil(TORVString(c.path), false, '?'));
}

TEST(FilePathName, ParentAndAbsoluteness) {
  // The parent loses the separators before the last component, so "a//b" gives "a", but the root
  // stays "/". A slash at the end makes no component of its own: "dir/" has an empty parent just
  // as "bare" has.
  struct Case {
    const char16_t* path;
    const char16_t* parent;
    bool absolute;
  } cases[] = {
      {u"/data/asm/top.xml", u"/data/asm", true}, {u"/top.xml", u"/", true}, {u"rel/a/b", u"rel/a", false},
      {u"a//b", u"a", false},                     {u"bare", u"", false},     {u"dir/", u"", false},
      {u"", u"", false},
  };
  for (const auto& c : cases) {
    TORVFilePath path(TORVString(c.path));
    EXPECT_EQ(Units(path.GetParent().GetString()), c.parent);
    // Holds for an empty parent too.
    EXPECT_TRUE(path.GetParent().IsDirectoryPath());
    EXPECT_EQ(path.IsAbsolute(), c.absolute);
  }
}

TEST(FilePathResolve, RelativeToTheBase) {
  // baseIsDirectory tells whether the base is the folder itself or a file in it:
  // "/data/asm/top.xml" with false loses its last component, "/data/asm" with true keeps it.
  // Joining works on text only, so ".." stays in the result. A base without a folder adds no
  // slash, which would make the path absolute.
  struct Case {
    const char16_t* path;
    const char16_t* base;
    bool baseIsDirectory;
    const char16_t* expected;
  } cases[] = {
      {u"part.xml", u"/data/asm/top.xml", false, u"/data/asm/part.xml"},
      {u"sub/part.xml", u"/data/asm/top.xml", false, u"/data/asm/sub/part.xml"},
      {u"../lib/part.xml", u"/data/asm/top.xml", false, u"/data/asm/../lib/part.xml"},
      {u"/abs/part.xml", u"/data/asm/top.xml", false, u"/abs/part.xml"},
      {u"part.xml", u"/data/asm", true, u"/data/asm/part.xml"},
      {u"part.xml", u"/data/asm/", true, u"/data/asm/part.xml"},
      {u"part.xml", u"/top.xml", false, u"/part.xml"},
      {u"part.xml", u"rel/top.xml", false, u"rel/part.xml"},
      {u"part.xml", u"top.xml", false, u"part.xml"},
      {u"part.xml", u"", false, u"part.xml"},
      {u"", u"/data/top.xml", false, u""},
  };
  for (const auto& c : cases) {
    TORVFilePath resolved = TORVFilePath(TORVString(c.path)).ResolveAgainst(TORVFilePath(TORVString(c.base)), c.baseIsDirectory);
    EXPECT_EQ(Units(resolved.GetString()), c.expected) << std::string(TORVStringAsciiCharUtil(TORVString(c.path), false, '?'));
  }
}

// Makes a fresh tree for each test. The tests also count on some names being absent from it, such
// as nowhere, asm/new.xml and asm/missing.xml.
class FilePathOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on a half-made
    // tree.
    ASSERT_TRUE(m_dir.IsValid());
    ASSERT_TRUE(std::filesystem::create_directories(m_dir / "asm/parts"));
    // OpenFileGivesAStreamOrNull reads this text back, so the two have to agree.
    ASSERT_TRUE(torvtest::WriteBytes(m_dir / "asm/top.xml", "<Root/>"));
    ASSERT_TRUE(torvtest::WriteBytes(m_dir / "asm/parts/p.xml", "part"));
  }
  TempDir m_dir;
};

TEST_F(FilePathOnDisk, FileFolderAndMissingPath) {
  TORVFilePath file = PathOf(m_dir / "asm/top.xml");
  EXPECT_TRUE(file.DoesFileExist());
  EXPECT_FALSE(file.IsDirectory());
  EXPECT_TRUE(file.IsWritable());

  TORVFilePath folder = PathOf(m_dir / "asm");
  EXPECT_FALSE(folder.DoesFileExist());
  EXPECT_TRUE(folder.IsDirectory());
  // Writable means that a file can be written at this path, so a folder answers no even when files
  // can be made inside it.
  EXPECT_FALSE(folder.IsWritable());
  EXPECT_FALSE(PathOf(m_dir / "asm/", true).IsWritable());

  TORVFilePath missing = PathOf(m_dir / "asm/new.xml");
  EXPECT_FALSE(missing.DoesFileExist());
  EXPECT_FALSE(missing.IsDirectory());
  EXPECT_TRUE(missing.IsWritable());  // its folder is there and writable

  EXPECT_FALSE(PathOf(m_dir / "nowhere/new.xml").IsWritable());
  EXPECT_FALSE(PathOf(m_dir / "asm/top.xml/child").IsWritable());  // below a file
  // The slash at the end asks for a folder, so the path no longer names the file.
  EXPECT_FALSE(PathOf(m_dir / "asm/top.xml/").DoesFileExist());
  EXPECT_FALSE(PathOf(m_dir / "asm/top.xml/").IsWritable());
  EXPECT_FALSE(PathOf(m_dir / "asm/new.xml", true).IsWritable());  // said to be a folder

  TORVFilePath empty;
  EXPECT_FALSE(empty.DoesFileExist());
  EXPECT_FALSE(empty.IsDirectory());
  EXPECT_FALSE(empty.IsWritable());
  EXPECT_EQ(empty.OpenFile("r"), nullptr);
}

TEST_F(FilePathOnDisk, ReadOnlyFileAndFolderAreNotWritable) {
  // Lets the other user of the child process below pass through the temporary folder. Without that
  // right even open.xml would be out of reach and answer no.
  ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((m_dir / "asm/top.xml").c_str(), 0444), 0);
  // Leaves the folder readable and searchable but closed to new files.
  ASSERT_EQ(::chmod((m_dir / "asm/parts").c_str(), 0555), 0);
  ASSERT_TRUE(torvtest::WriteBytes(m_dir / "asm/open.xml", ""));
  // Writable for everyone, because the child process does not own the file.
  ASSERT_EQ(::chmod((m_dir / "asm/open.xml").c_str(), 0666), 0);
  // Two paths must answer no and one yes; the yes keeps an IsWritable that refuses everything from
  // passing.
  auto answers = [this] {
    return !PathOf(m_dir / "asm/top.xml").IsWritable() && !PathOf(m_dir / "asm/parts/new.xml").IsWritable() &&
           PathOf(m_dir / "asm/open.xml").IsWritable();
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(answers());
  } else {
    // Root may write everywhere: ask as an unprivileged user in a child process.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group is changed first, because after setuid the process has lost the right to change
    // it. If either call fails the child exits with 1, which counts as a failed test. _exit ends
    // the child without running the destructors and exit handlers it copied from the parent.
    if (child == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && answers() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ::chmod((m_dir / "asm/parts").c_str(), 0755);
}

TEST_F(FilePathOnDisk, OpenFileGivesAStreamOrNull) {
  std::FILE* in = PathOf(m_dir / "asm/top.xml").OpenFile("r");
  ASSERT_NE(in, nullptr);
  // Filled with zeros so that the comparison below still gets a terminated text when fgets fails.
  char text[16] = {};
  EXPECT_NE(std::fgets(text, sizeof(text), in), nullptr);
  std::fclose(in);
  EXPECT_STREQ(text, "<Root/>");

  EXPECT_EQ(PathOf(m_dir / "asm/missing.xml").OpenFile("r"), nullptr);
  EXPECT_EQ(PathOf(m_dir / "asm").OpenFile("r"), nullptr);  // a folder is no file to read
  EXPECT_EQ(PathOf(m_dir / "asm").OpenFile("w+"), nullptr);
  // The mode "w+" creates a missing file but not a missing folder.
  EXPECT_EQ(PathOf(m_dir / "nowhere/out.xml").OpenFile("w+"), nullptr);
  EXPECT_EQ(PathOf(m_dir / "asm/top.xml").OpenFile(nullptr), nullptr);

  std::FILE* out = PathOf(m_dir / "asm/out.xml").OpenFile("w+");
  ASSERT_NE(out, nullptr);
  std::fputs("written", out);
  std::fclose(out);
  EXPECT_TRUE(PathOf(m_dir / "asm/out.xml").DoesFileExist());
}

TEST_F(FilePathOnDisk, ResolvedRelativePathsFindTheirFiles) {
  TORVFilePath top = PathOf(m_dir / "asm/top.xml");
  // Against top.xml the first path becomes asm/parts/p.xml, and the second keeps its ".." for the
  // system to follow. The last one becomes asm/p.xml, which does not exist, since p.xml lies in
  // parts.
  EXPECT_TRUE(PathOf("parts/p.xml").ResolveAgainst(top, false).DoesFileExist());
  EXPECT_TRUE(PathOf("../asm/parts/p.xml").ResolveAgainst(top, false).DoesFileExist());
  EXPECT_TRUE(PathOf("p.xml").ResolveAgainst(PathOf(m_dir / "asm/parts"), true).DoesFileExist());
  EXPECT_FALSE(PathOf("p.xml").ResolveAgainst(top, false).DoesFileExist());
}

TEST_F(FilePathOnDisk, NonAsciiNamesReachTheSystemAsUtf8) {
  // A hex escape swallows all hex digits that follow it. The "l" and the dot end the escapes here;
  // a name with an "a" in that place would need a split literal.
  ASSERT_TRUE(torvtest::WriteBytes(m_dir / "\xC3\x98l \xE2\x82\xAC.xml", "x"));
  // The name is given in UTF-16 while the file was made from UTF-8 bytes, C3 98 for U+00D8 and E2
  // 82 AC for U+20AC. The two meet only if the path is encoded as UTF-8 on its way to the system.
  TORVFilePath path(TORVString(m_dir.Path().c_str()) + TORVString(u"/\u00D8l \u20AC.xml"), false);
  EXPECT_TRUE(path.DoesFileExist());
  EXPECT_EQ(Units(path.GetName()), u"\u00D8l \u20AC.xml");
}

TEST(FilePathLong, HundredMegabytePathIsHandled) {
  TempDir dir;
  ASSERT_TRUE(dir.IsValid());
  std::string bytes = dir.Path() + "/" + std::string(100u * 1024u * 1024u, 'n') + ".XML";
  TORVFilePath path(TORVString(bytes.data(), bytes.size(), "US-ASCII"), false);
  // Gives the source text back before the checks to keep peak memory down; clear alone would keep
  // the capacity.
  bytes.clear();
  bytes.shrink_to_fit();
  EXPECT_EQ(path.GetName().length(), 100 * 1024 * 1024 + 4);
  EXPECT_EQ(Units(path.GetLastExtension()), u"XML");
  EXPECT_TRUE(path.HasLastExtensionIgnoringCase(TORVString(u".xml")));
  EXPECT_FALSE(path.DoesFileExist());  // too long for the system: simply not there
  EXPECT_FALSE(path.IsWritable());  // its folder is writable, but no such name can be made
  EXPECT_EQ(path.OpenFile("r"), nullptr);
}

}  // namespace

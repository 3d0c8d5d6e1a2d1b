// The writer's file handling: opening, closing, and the remembered write errors that
// tell a caller the file is not complete.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "WriterTestSupport.h"

namespace writertest {
namespace {

// True only when stat succeeds, so any failure, such as a missing parent folder, reads as absent.
// stat follows symbolic links, so a link to nothing also counts as absent.
bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The device /dev/full accepts an open but fails writes with ENOSPC, which lets a test provoke a
// write error without filling a disk. The tests that need it skip themselves when it is absent or
// not writable.
bool HaveDevFull() { return ::access("/dev/full", W_OK) == 0; }

// CloseElement(nullptr) ends the still open start tag as an empty element, so one call yields
// exactly the four characters <E/> with no line end.
void WriteEmptyElement(TORVXMLWriteUtil& writer) {
  writer.OpenElementStart("E");
  writer.CloseElement(nullptr);
}

// The bytes of a file the test wrote, after checking them as an XML fragment.
std::string ReadChecked(const std::string& path) {
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(FragmentXmlError(bytes), "") << path;
  return bytes;
}

TEST(WriterFile, OpenCreatesAndCloseCompletesTheFile) {
  TempDir dir;
  std::string path = dir.File("out.xml");
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(PathOf(path)), 1);
  WriteEmptyElement(writer);
  writer.CloseFile();
  EXPECT_EQ(ReadChecked(path), "<E/>");
  EXPECT_FALSE(writer.HasWriteError());
  EXPECT_EQ(writer.GetWriteErrorNumber(), 0);
  EXPECT_EQ(writer.GetFilePath().toUTF8(), path);
}

TEST(WriterFile, OpenEmptiesAnExistingFile) {
  TempDir dir;
  std::string path = dir.File("old.xml");
  // The old text is longer than the single line feed written below, so an open that overwrote
  // without truncating would leave a visible tail.
  WriteBytes(path, "old text that must go");
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(PathOf(path)), 1);
  writer.WriteEOL();
  writer.CloseFile();
  EXPECT_EQ(ReadChecked(path), "\n");
}

TEST(WriterFile, CloseTwiceClosesOnce) {
  TempDir dir;
  std::string path = dir.File("twice.xml");
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(PathOf(path)), 1);
  WriteEmptyElement(writer);
  writer.CloseFile();
  // The second close must neither add bytes nor record an error. Closing the same C stream twice
  // would be undefined behaviour, so the writer has to know that its file is already closed.
  writer.CloseFile();
  EXPECT_EQ(ReadChecked(path), "<E/>");
  EXPECT_FALSE(writer.HasWriteError());
}

TEST(WriterFile, DestructorFlushesAndClosesAFileStillOpen) {
  TempDir dir;
  std::string path = dir.File("unfinished.xml");
  {
    // The inner block ends the writer's life before the file is read. No CloseFile is called, so
    // the text reaches the disk only through the destructor.
    TORVXMLWriteUtil writer;
    ASSERT_EQ(writer.OpenFile(PathOf(path)), 1);
    writer.WriteHeader();
    writer.WriteEnd();
  }
  std::string bytes = ReadBytes(path);
  EXPECT_EQ(XmlError(bytes), "");
  // With start position 0, rfind can match only at the very beginning, which makes this a prefix
  // check.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
  // The expected tail is 12 characters long: 3 for the end of the root start tag with its line
  // feed, 8 for the end tag and 1 for the last line feed.
  EXPECT_EQ(bytes.substr(bytes.size() - 12), " >\n</E-BOM>\n");
}

struct RefusedCase {
  const char* label;
  std::string relative;  // under the temporary folder
  int errorNumber;       // 0: any
};

TEST(WriterFile, OpenFailsForPathsThatCannotBeCreated) {
  TempDir dir;
  ::mkdir(dir.File("folder").c_str(), 0755);
  const RefusedCase cases[] = {
      {"folder that does not exist", "missing/out.xml", ENOENT},
      {"path names a folder", "folder", 0},
      {"path ends with a separator", "folder/", 0},
  };
  for (const RefusedCase& c : cases) {
    std::string path = dir.File(c.relative);
    TORVXMLWriteUtil writer;
    EXPECT_EQ(writer.OpenFile(PathOf(path)), 0) << c.label;
    EXPECT_TRUE(writer.HasWriteError()) << c.label;
    if (c.errorNumber != 0) {
      EXPECT_EQ(writer.GetWriteErrorNumber(), c.errorNumber) << c.label;
    }
    EXPECT_EQ(writer.GetFilePath().toUTF8(), path) << c.label;
    writer.WriteHeader();  // nothing to write to: no crash, nothing created
    writer.CloseFile();
    writer.CloseFile();
  }
  // A failed open must not create the parent folder on its way.
  EXPECT_FALSE(Exists(dir.File("missing")));
  TORVXMLWriteUtil writer;
  EXPECT_EQ(writer.OpenFile(TORVFilePath()), 0);
  EXPECT_TRUE(writer.HasWriteError());
}

TEST(WriterFile, TextWrittenWithoutAnOpenFileIsAnError) {
  TORVXMLWriteUtil writer;
  EXPECT_FALSE(writer.HasWriteError());
  // Closing with nothing open is harmless. Only text that has no file to go to sets the error, and
  // then the number is EBADF.
  writer.CloseFile();
  EXPECT_FALSE(writer.HasWriteError());
  writer.WriteEOL();
  EXPECT_TRUE(writer.HasWriteError());
  EXPECT_EQ(writer.GetWriteErrorNumber(), EBADF);
}

TEST(WriterFile, TextAfterCloseIsAnError) {
  TempDir dir;
  std::string path = dir.File("closed.xml");
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(PathOf(path)), 1);
  writer.WriteEOL();
  writer.CloseFile();
  EXPECT_FALSE(writer.HasWriteError());
  WriteEmptyElement(writer);
  EXPECT_TRUE(writer.HasWriteError());
  EXPECT_EQ(ReadChecked(path), "\n");
}

TEST(WriterFile, FullDeviceIsReportedAtClose) {
  if (!HaveDevFull()) GTEST_SKIP() << "no /dev/full";
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(PathOf("/dev/full")), 1);
  writer.WriteHeader();
  WriteEmptyElement(writer);
  EXPECT_FALSE(writer.HasWriteError());  // still in the stream's buffer
  writer.CloseFile();
  EXPECT_TRUE(writer.HasWriteError());
  EXPECT_EQ(writer.GetWriteErrorNumber(), ENOSPC);
  EXPECT_EQ(writer.GetFilePath().toUTF8(), "/dev/full");
}

TEST(WriterFile, FullDeviceIsReportedWhenTheBufferSpills) {
  if (!HaveDevFull()) GTEST_SKIP() << "no /dev/full";
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(PathOf("/dev/full")), 1);
  // That is 1,048,576 units of one UTF-8 byte each, far more than a stream buffer holds, so the
  // device fails during WriteAttribute and not first at the close.
  std::u16string value(1 << 20, u'x');
  writer.OpenElementStart("E");
  writer.WriteAttribute(TORVString(u"V"), Text(value));
  EXPECT_TRUE(writer.HasWriteError());
  EXPECT_EQ(writer.GetWriteErrorNumber(), ENOSPC);
  writer.CloseElement(nullptr);
  writer.CloseFile();
  EXPECT_EQ(writer.GetWriteErrorNumber(), ENOSPC);  // the first failure is the one kept
}

TEST(WriterFile, DestructorClosesAFullDeviceWithoutHarm) {
  if (!HaveDevFull()) GTEST_SKIP() << "no /dev/full";
  // There are no expectations after the open. The test passes if the destructor, which still has
  // the header to flush to a full device, returns normally.
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(PathOf("/dev/full")), 1);
  writer.WriteHeader();
}

TEST(WriterFile, NextOpenStartsWithoutTheOldError) {
  if (!HaveDevFull()) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  std::string path = dir.File("after.xml");
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(PathOf("/dev/full")), 1);
  writer.WriteHeader();
  writer.CloseFile();
  ASSERT_TRUE(writer.HasWriteError());
  ASSERT_EQ(writer.OpenFile(PathOf(path)), 1);
  // A successful open clears the remembered error, so the flag speaks only for the current file.
  EXPECT_FALSE(writer.HasWriteError());
  WriteEmptyElement(writer);
  writer.CloseFile();
  EXPECT_FALSE(writer.HasWriteError());
  EXPECT_EQ(ReadChecked(path), "<E/>");
}

TEST(WriterFile, OpenWhileOpenClosesTheFirstFile) {
  TempDir dir;
  std::string first = dir.File("first.xml");
  std::string second = dir.File("second.xml");
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(PathOf(first)), 1);
  WriteEmptyElement(writer);
  ASSERT_EQ(writer.OpenFile(PathOf(second)), 1);
  // The first file is read while the second is open, so the second open must already have flushed
  // and closed the first.
  EXPECT_EQ(ReadChecked(first), "<E/>");
  writer.WriteEOL();
  writer.CloseFile();
  EXPECT_EQ(ReadChecked(second), "\n");
  EXPECT_EQ(writer.GetFilePath().toUTF8(), second);
}

TEST(WriterFile, RefusedPathLeavesTheOpenFileAsItIs) {
  TempDir dir;
  std::string path = dir.File("kept.xml");
  TORVXMLWriteUtil writer;
  ASSERT_EQ(writer.OpenFile(PathOf(path)), 1);
  writer.WriteEOL();
  // With a file open, a refused path returns 0 but changes neither the error state nor the
  // reported path. A writer with no open file behaves differently: it remembers both the error and
  // the refused path.
  EXPECT_EQ(writer.OpenFile(PathOf(dir.File("missing/other.xml"))), 0);
  WriteEmptyElement(writer);
  writer.CloseFile();
  EXPECT_FALSE(writer.HasWriteError());
  EXPECT_EQ(writer.GetFilePath().toUTF8(), path);
  // The line feed from before the refused open and the element from after it stand in one file,
  // which shows that the same stream stayed in use.
  EXPECT_EQ(ReadChecked(path), "\n<E/>");
}

}  // namespace
}  // namespace writertest

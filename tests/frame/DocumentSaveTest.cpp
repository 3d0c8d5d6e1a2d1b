// The writing document closes the file its writer wrote, and says when it is not complete.
#include "FrameTestSupport.h"
#include "writer/TORVXMLWriteUtil.h"

using namespace frametest;

namespace {

// Counts the closes the document asks for.
class CountingWriter : public TORVXMLWriteUtil {
 public:
  void CloseFile() override {
    ++closes;
    TORVXMLWriteUtil::CloseFile();
  }
  int closes = 0;
};

TEST(DocumentSave, WithoutWriter) {
  DocumentHolder document(false);
  EXPECT_EQ(document->DoSave(), TORV_E_NOTDONE);
}

TEST(DocumentSave, ClosesOnceAndLeavesTheWriterToItsOwner) {
  TempDir dir;
  CountingWriter writer;
  ASSERT_EQ(writer.OpenFile(TORVFilePath(TORVString((dir.Path() + "/out.xml").c_str()))), 1);
  writer.WriteHeader();
  writer.WriteEnd();
  DocumentHolder document(false);
  document->SetEBOMXMLWriter(&writer);
  EXPECT_EQ(document->DoSave(), TORV_S_OK);
  EXPECT_EQ(document->DoSave(), TORV_E_NOTDONE);
  EXPECT_EQ(writer.closes, 1);
  EXPECT_FALSE(writer.HasWriteError());
  writer.WriteEOL();  // still alive; writes without a file are only recorded
}

TEST(DocumentSave, IncompleteFileIsAFailureNamingTheFile) {
  CountingWriter writer;
  ASSERT_EQ(writer.OpenFile(TORVFilePath(TORVString(u"/dev/full"))), 1);
  writer.WriteHeader();
  for (int i = 0; i < 20000; ++i) writer.WriteAttribute(TORVString(u"Name"), TORVString(u"filling the buffer"));
  writer.WriteEnd();
  DocumentHolder document(false);
  document->SetEBOMXMLWriter(&writer);
  MessageCapture capture;
  EXPECT_EQ(document->DoSave(), TORV_E_NOTDONE);
  EXPECT_EQ(capture.Count(TORVMessageKind::Error, "/dev/full"), 1);
}

TEST(DocumentSave, DestroyingTheDocumentNeverTouchesTheWriter) {
  CountingWriter writer;
  {
    DocumentHolder document(false);
    document->SetEBOMXMLWriter(&writer);
  }
  EXPECT_EQ(writer.closes, 0);
}

}  // namespace

// What the reader takes beyond the reading road's conformance fixtures: the identity
// texts (PID, PName, GUID), whether a Position gave a child its transform, and the
// elements and attributes it does not take, counted per name.
#include "RoadTestSupport.h"

#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMReferenceObject.h"

using namespace readertest;

namespace {

std::string Text(void (TORVEBOMChildObject::*get)(TORVString&) const, TORVEBOMChildObjectHandle child) {
  TORVString out;
  ((*child).*get)(out);
  return out.toUTF8();
}

TEST(ReaderIdentity, PidPNameAndGuidOnRootChildAndReference) {
  Road road(ReaderFixture("identity_attributes.xml"));
  ASSERT_TRUE(road.LoadAll().IsSuccess());
  TORVEBOMChildObjectHandle root = road.RootNode();
  TORVEBOMChildObjectHandle a = NodeAt(root, "A.1");
  TORVEBOMChildObjectHandle b = NodeAt(root, "B.1");
  EXPECT_EQ(Text(&TORVEBOMChildObject::GetPID, root) + "|" + Text(&TORVEBOMChildObject::GetPName, root) + "|" +
                Text(&TORVEBOMChildObject::GetGUID, root),
            "1|Top assembly|6f1c-root");
  EXPECT_EQ(Text(&TORVEBOMChildObject::GetPID, a) + "|" + Text(&TORVEBOMChildObject::GetPName, a) + "|" +
                Text(&TORVEBOMChildObject::GetGUID, a),
            "7|Alpha|6f1c-a1");
  EXPECT_EQ(Text(&TORVEBOMChildObject::GetPID, b) + Text(&TORVEBOMChildObject::GetPName, b) +
                Text(&TORVEBOMChildObject::GetGUID, b),
            "");
  // The other texts of a child with identity read back as they were.
  TORVString name;
  a->GetName(name);
  EXPECT_EQ(name.toUTF8(), "A.1");
  a->GetRefLinkId(name);
  EXPECT_EQ(name.toUTF8(), "A");
  EXPECT_TRUE(a->HasPosition());
  EXPECT_FALSE(b->HasPosition());
  TORVString pid;
  road.Reference("A")->GetPID(pid);
  EXPECT_EQ(pid.toUTF8(), "99");
  EXPECT_EQ(road.Model()->GetUnreadNameCount(), 0);
}

TEST(ReaderIdentity, ElementsAndAttributesNotTakenAreCountedPerName) {
  Road road(ReaderFixture("unread_names.xml"));
  ASSERT_TRUE(road.LoadAll().IsSuccess());
  std::vector<std::string> unread;
  for (int i = 0; i < road.Model()->GetUnreadNameCount(); ++i) {
    TORVString name;
    long long count = 0;
    ASSERT_TRUE(road.Model()->GetUnreadName(i, name, count));
    unread.push_back(name.toUTF8() + " " + std::to_string(count));
  }
  EXPECT_EQ(unread, (std::vector<std::string>{"Root@Color 1", "Note 2", "Child@Material 2", "Reference@Kind 1"}));
}

}  // namespace

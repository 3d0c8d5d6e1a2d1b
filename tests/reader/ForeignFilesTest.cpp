// Files written by other programs: serialisers, pretty-printers, canonicalisers and
// hand edits read into the model the writer's form gives, and what the rules must drop
// is said, not hidden.
#include "RoadTestSupport.h"

using namespace readertest;

namespace {

TEST(ForeignFiles, ASecondRootIsReportedWithItsLineAndTheInstancesItReplaced) {
  Road road(ReaderFixture("second_root.xml"));
  EXPECT_EQ(road.LoadAll(), TORV_S_OK);
  TORVEBOMChildObjectHandle root = road.RootNode();
  EXPECT_EQ(NameOf(root), "Bracket");
  EXPECT_EQ(ChildNames(root), std::vector<std::string>{"Plate.1"});
  EXPECT_EQ(DocumentKey(road.RootDocument()), "frame.asm");
  EXPECT_EQ(CountOf(road.loadMessages, TORVMessageKind::WarningEvent,
                    "The Root element at line 16 replaces the root assembly read before it: 3 instances dropped"),
            1);
  ASSERT_EQ(road.Model()->GetReplacedRootCount(), 1);
  TORVEBOMReplacedRoot replaced;
  ASSERT_TRUE(road.Model()->GetReplacedRoot(0, replaced));
  EXPECT_EQ(replaced.line, 16);
  EXPECT_EQ(replaced.instances, 3);
  EXPECT_FALSE(road.Model()->GetReplacedRoot(1, replaced));
}

TEST(ForeignFiles, OneRootReplacesNothing) {
  Road road(ReaderFixture("complete_model.xml"));
  road.LoadAll();
  EXPECT_EQ(road.Model()->GetReplacedRootCount(), 0);
  EXPECT_EQ(CountOf(road.loadMessages, TORVMessageKind::WarningEvent, "replaces the root assembly"), 0);
}

}  // namespace

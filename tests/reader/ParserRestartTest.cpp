// The reader begins again when the SAX driver's fast road gives a file to expat after
// it has made calls: the model built so far is dropped, and the load gives what expat's
// road alone gives, its messages once.
#include <stdlib.h>

#include <string>

#include "RoadTestSupport.h"

using namespace readertest;

namespace {

// The road for the load while it lives; TORVEBOM_READ_THREADS unset, as it keeps the
// fast road off.
class RoadSetting {
 public:
  explicit RoadSetting(const char* road) {
    Save("TORVEBOM_SAX_ROAD", m_road, m_hadRoad);
    Save("TORVEBOM_READ_THREADS", m_threads, m_hadThreads);
    setenv("TORVEBOM_SAX_ROAD", road, 1);
    unsetenv("TORVEBOM_READ_THREADS");
  }
  ~RoadSetting() {
    Restore("TORVEBOM_SAX_ROAD", m_road, m_hadRoad);
    Restore("TORVEBOM_READ_THREADS", m_threads, m_hadThreads);
  }
  RoadSetting(const RoadSetting&) = delete;
  RoadSetting& operator=(const RoadSetting&) = delete;

 private:
  static void Save(const char* name, std::string& value, bool& had) {
    const char* before = getenv(name);
    had = before != nullptr;
    if (had) value = before;
  }
  static void Restore(const char* name, const std::string& value, bool had) {
    if (had)
      setenv(name, value.c_str(), 1);
    else
      unsetenv(name);
  }
  std::string m_road, m_threads;
  bool m_hadRoad = false, m_hadThreads = false;
};

struct Loaded {
  TORVResult result;
  std::vector<Captured> messages;
  std::string root;
  std::vector<std::string> children;
  double t1 = -1;
  int replacedRoots = -1;
};

Loaded LoadOn(const char* roadName, const std::string& file) {
  RoadSetting setting(roadName);
  Road road(file);
  Loaded loaded;
  loaded.result = road.LoadAll();
  loaded.messages = road.loadMessages;
  TORVEBOMChildObjectHandle root = road.RootNode();
  loaded.root = NameOf(root);
  loaded.children = ChildNames(root);
  if (root.IsValid() && !loaded.children.empty()) {
    TORVEBOMChildObjectHandle child;
    root->GetChild(0, child);
    double transform[12] = {};
    child->GetTransform(transform);
    loaded.t1 = transform[9];
  }
  if (road.Model() != nullptr) loaded.replacedRoots = road.Model()->GetReplacedRootCount();
  return loaded;
}

class ParserRestart : public ::testing::TestWithParam<const char*> {};

TEST_P(ParserRestart, ALateHandOverToExpatGivesExpatsModelAndMessagesOnce) {
  const std::string file = ReaderFixture("second_root_then_cdata.xml");
  const Loaded expat = LoadOn("expat", file);
  const Loaded fast = LoadOn(GetParam(), file);
  EXPECT_EQ(expat.result, TORV_S_OK);
  EXPECT_EQ(expat.root, "Bracket");
  EXPECT_EQ(expat.children, std::vector<std::string>{"Plate.1"});
  EXPECT_EQ(expat.t1, 5.0);
  EXPECT_EQ(expat.replacedRoots, 1);
  EXPECT_EQ(CountOf(expat.messages, TORVMessageKind::WarningEvent, "replaces the root assembly"), 1);

  EXPECT_EQ(fast.result, expat.result);
  EXPECT_EQ(fast.messages, expat.messages);
  EXPECT_EQ(fast.root, expat.root);
  EXPECT_EQ(fast.children, expat.children);
  EXPECT_EQ(fast.t1, expat.t1);
  EXPECT_EQ(fast.replacedRoots, expat.replacedRoots);
}

// A file the fast road reads whole: the same model and messages, the warning held
// until the end of the parse and given once.
TEST_P(ParserRestart, TheFastRoadReadingWholeGivesTheSameModelAndMessages) {
  const std::string file = ReaderFixture("second_root.xml");
  const Loaded expat = LoadOn("expat", file);
  const Loaded fast = LoadOn(GetParam(), file);
  EXPECT_EQ(fast.result, expat.result);
  EXPECT_EQ(fast.messages, expat.messages);
  EXPECT_EQ(fast.root, "Bracket");
  EXPECT_EQ(fast.children, expat.children);
  EXPECT_EQ(fast.replacedRoots, 1);
}

// The fast road's one pass on one thread and on two.
INSTANTIATE_TEST_SUITE_P(FastRoads, ParserRestart, ::testing::Values("fast1", "fast2"));

}  // namespace

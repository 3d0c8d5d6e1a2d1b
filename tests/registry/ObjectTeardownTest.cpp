#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RegistryModel.h"
#include "platform/base/TORVMemoryManager.h"

namespace {

using namespace registry_test;

std::vector<std::string> SortedLog() {
  std::vector<std::string> log = fakes::TakeLog();
  std::sort(log.begin(), log.end());
  return log;
}

TEST(Teardown, CallerHeldChildAnswersNoReferenceOnceTheModelIsGone) {
  MissingComponentsOption keepAll(true);
  Model model;
  model.Definition("P", "Part");
  model.Reference("P");
  TORVEBOMChildObjectHandle child = Model::AddChild(model.Root(), "P");
  TORVEBOMChildObjectHandle assembly = Model::AddChild(model.Root(), "P");
  TORVEBOMChildObjectHandle inner = Model::AddChild(assembly, "P");
  model.Resolve();
  ASSERT_NE(ReferenceOf(child), nullptr);
  ASSERT_NE(ReferenceOf(inner), nullptr);
  model.Destroy();
  for (TORVEBOMChildObjectHandle* held : {&child, &assembly, &inner}) {
    EXPECT_EQ(ReferenceOf(*held), nullptr);
    EXPECT_EQ(DocumentOf(*held), nullptr);
    EXPECT_EQ(SourceOf(*held), nullptr);
  }
}

// A document registered in the maps whose root assembly is the model's own root
// assembly: the child bound to it holds the document that holds the child.
TEST(Teardown, CycleThroughADocumentLinkIsFreed) {
  MissingComponentsOption keepAll(true);
  fakes::TakeLog();
  {
    Model model;
    TORVEBOMDocumentObjectHandle looped = Model::NewDocument("LOOP", "Loop", "", false, new fakes::Document("loop"));
    model.Registry().AddDefinitionDocument(looped);
    Model::AddChild(model.Root(), "LOOP", new fakes::Child("bound"));
    looped->SetRootAssembly(model.Root());  // through the public API, after registration
    looped = TORVEBOMDocumentObjectHandle();
    model.Resolve();
  }
  EXPECT_EQ(SortedLog(), (std::vector<std::string>{"child bound", "document loop"}));
}

// The root document registered as a definition too: a child of its own root
// assembly then holds it as its document and source document.
TEST(Teardown, ChildBoundToTheRootDocumentIsFreed) {
  MissingComponentsOption keepAll(true);
  fakes::TakeLog();
  {
    std::unique_ptr<TORVEBOMObject> model(new TORVEBOMObject());
    TORVEBOMDocumentObjectHandle root = Model::NewDocument("ROOT", "Root", "", false, new fakes::Document("root"));
    TORVEBOMChildObjectHandle assembly(new fakes::Child("assembly"));
    root->SetRootAssembly(assembly);
    Model::AddChild(assembly, "ROOT", new fakes::Child("self"));
    model->SetRootDocument(root);
    model->AddDefinitionDocument(root);
    TORVEBOMReferenceObject* reference = new TORVEBOMReferenceObject();
    TORVString id(u"ROOT");
    reference->SetIdentifier(id);
    model->AddReference(reference);
    TORVString rootLink(u"ROOT");
    assembly->SetRefLinkId(rootLink);  // the root assembly becomes the definition child
    root = TORVEBOMDocumentObjectHandle();
    assembly = TORVEBOMChildObjectHandle();
    TORVFilePath path(TORVString(u"/x/model.xml"), false);
    EXPECT_EQ(model->ResolveRefLinks(path), TORV_S_OK);
  }
  EXPECT_EQ(SortedLog(), (std::vector<std::string>{"child assembly", "child self", "document root"}));
}

// A document reachable only through a child's link, whose root assembly holds
// that child: found by following the link, not through the maps.
TEST(Teardown, CycleThroughAnUnregisteredDocumentIsFreed) {
  fakes::TakeLog();
  {
    Model model;
    TORVEBOMChildObjectHandle child = Model::AddChild(model.Root(), "", new fakes::Child("child"));
    TORVEBOMDocumentObjectHandle hidden(new fakes::Document("hidden"));
    TORVEBOMChildObjectHandle hiddenRoot(new fakes::Child("hidden root"));
    hidden->SetRootAssembly(hiddenRoot);
    hiddenRoot->SetSourceDocument(hidden);  // a second cycle, one level further
    child->SetDocument(hidden);
  }
  EXPECT_EQ(SortedLog(), (std::vector<std::string>{"child child", "child hidden root", "document hidden"}));
}

TEST(Teardown, SharedChildrenAreClearedOnce) {
  MissingComponentsOption keepAll(true);
  Model model;
  model.Definition("P", "Part");
  model.Reference("P");
  TORVEBOMChildObjectHandle shared = Model::AddChild(model.Root(), "P");
  TORVEBOMChildObjectHandle other = Model::AddChild(model.Root(), "");
  other->AddChild(shared);
  model.Resolve();
  model.Destroy();
  EXPECT_EQ(ReferenceOf(shared), nullptr);
  EXPECT_EQ(shared->GetReferenceCount(), 3u);  // its two parents and this handle
}

TEST(Teardown, DefinitionChildOfAReferenceIsClearedToo) {
  MissingComponentsOption keepAll(true);
  Model model;
  model.Definition("P", "Part", "", true);
  model.Definition("Q", "Other", "", false);
  TORVEBOMReferenceObject* reference = model.Reference("P");
  // Removed for its marked-missing document, kept by the reference only.
  TORVEBOMChildObjectHandle removed = Model::AddChild(model.Root(), "P");
  TORVEBOMChildObjectHandle below = Model::AddChild(removed, "Q");
  removed = TORVEBOMChildObjectHandle();
  {
    MissingComponentsOption prune(false);
    model.Resolve();
  }
  ASSERT_EQ(ChildCount(model.Root()), 0);
  ASSERT_NE(DefinitionOf(reference), nullptr);
  ASSERT_NE(DocumentOf(below), nullptr);
  model.Destroy();
  EXPECT_EQ(DocumentOf(below), nullptr);
  EXPECT_EQ(below->GetReferenceCount(), 1u);  // its parent went with the reference
}

// The teardown marks what it reaches and must take every mark off again, even when
// memory runs out part way: a child still held and then put into another model is
// otherwise taken there for one already on the path, and left unbound.
TEST(Teardown, ChildrenStillHeldCarryNoMarkIntoTheNextModel) {
  MissingComponentsOption keepAll(true);
  for (long failAfter : {-1L, 0L, 1L, 2L, 3L, 4L, 6L, 10L}) {
    TORVEBOMChildObjectHandle held;
    TORVEBOMChildObjectHandle deepest;
    {
      Model first;
      TORVEBOMChildObjectHandle linked = Model::AddChild(first.Root(), "");
      // Reached only through the link to a document the maps do not know, and
      // deeper than the walk's first stack block.
      TORVEBOMDocumentObjectHandle hidden(new TORVEBOMDocumentObject());
      TORVEBOMChildObjectHandle hiddenRoot(new TORVEBOMChildObject());
      hidden->SetRootAssembly(hiddenRoot);
      linked->SetDocument(hidden);
      held = Model::AddChild(hiddenRoot, "P");
      deepest = held;
      for (int level = 0; level < 6; ++level) deepest = Model::AddChild(deepest, "P");
      TORVMemoryManager::SetFailAfter(failAfter);
      first.Destroy();
      TORVMemoryManager::SetFailAfter(-1);
    }
    Model second;
    second.Definition("P", "Part");
    TORVEBOMReferenceObject* reference = second.Reference("P");
    second.Root()->AddChild(held);
    ASSERT_EQ(second.Resolve(), TORV_S_OK) << "failing after " << failAfter;
    EXPECT_EQ(ReferenceOf(held), reference) << "failing after " << failAfter;
    EXPECT_EQ(ReferenceOf(deepest), reference) << "failing after " << failAfter;
  }
}

TEST(Teardown, MillionDeepBoundChainIsFreed) {
  MissingComponentsOption keepAll(true);
  Model model;
  model.Definition("P", "Part");
  model.Reference("P");
  TORVEBOMChildObjectHandle tail = model.Root();
  for (int i = 0; i < 1000000; ++i) tail = Model::AddChild(tail, "P");
  tail = TORVEBOMChildObjectHandle();
  ASSERT_EQ(model.Resolve(), TORV_S_OK);
  model.Destroy();
}

}  // namespace

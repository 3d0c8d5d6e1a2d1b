/*
 * Tests the pass that walks the child tree from the root assembly, binds children to the
 * reference, document and source document under their RefLink id, and drops children whose
 * component is missing. On the way down a child is bound and, if it has children, proposed as its
 * reference's definition child. On the way back up, after its own subtree is done, it is tested
 * for removal. The path given to the pass is the base for relative document paths, so the file
 * tests build a scratch folder and resolve against a model file inside it. The last tests cover
 * very deep, very wide and cyclic trees.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RegistryModel.h"

namespace {

using namespace registry_test;

// The pass needs both a root document and a root assembly, and reports not ready if either is
// absent.
TEST(RefLinks, NothingToResolveWithoutRootDocumentOrRootAssembly) {
  TORVFilePath path(TORVString(u"/x/model.xml"), false);
  TORVEBOMObject empty;
  EXPECT_EQ(empty.ResolveRefLinks(path), TORV_E_NOTREADY);

  TORVEBOMObject noAssembly;
  noAssembly.SetRootDocument(TORVEBOMDocumentObjectHandle(new TORVEBOMDocumentObject()));
  EXPECT_EQ(noAssembly.ResolveRefLinks(path), TORV_E_NOTREADY);

  // A root assembly that goes away after the root was set: nothing is touched.
  Model model;
  // This child would be bound to D1 by a normal run. That it stays unbound shows that the check
  // for the root assembly comes before any linking.
  TORVEBOMChildObjectHandle child = Model::AddChild(model.Root(), "D1");
  model.Definition("D1", "Part");
  model.RootDocument()->SetRootAssembly(TORVEBOMChildObjectHandle());
  EXPECT_EQ(model.Resolve(), TORV_E_NOTREADY);
  EXPECT_EQ(DocumentOf(child), nullptr);
}

// With one identifier shared by a definition, a reference and a child, the pass sets the child's
// three links and also gives the reference its source document.
TEST(RefLinks, ChildGetsReferenceDocumentAndSourceDocument) {
  MissingComponentsOption keepAll(true);
  Model model;
  TORVEBOMDocumentObjectHandle definition = model.Definition("P1", "Bracket");
  TORVEBOMReferenceObject* reference = model.Reference("P1");
  TORVEBOMChildObjectHandle child = Model::AddChild(model.Root(), "P1");
  EXPECT_EQ(model.Resolve(), TORV_S_OK);
  EXPECT_EQ(ReferenceOf(child), reference);
  EXPECT_EQ(DocumentOf(child), static_cast<TORVEBOMDocumentObject*>(definition));
  EXPECT_EQ(SourceOf(child), static_cast<TORVEBOMDocumentObject*>(definition));
  EXPECT_EQ(SourceOf(reference), static_cast<TORVEBOMDocumentObject*>(definition));
  EXPECT_EQ(DefinitionOf(reference), nullptr);  // a leaf is never a definition child
}

// Bracket is no identifier, so the document is found through the name map. Source documents and
// references are looked up by identifier only, and both stay empty.
TEST(RefLinks, NameMatchGivesADocumentButNoSourceDocument) {
  MissingComponentsOption keepAll(true);
  Model model;
  TORVEBOMDocumentObjectHandle definition = model.Definition("P1", "Bracket");
  TORVEBOMChildObjectHandle child = Model::AddChild(model.Root(), "Bracket");
  model.Resolve();
  EXPECT_EQ(DocumentOf(child), static_cast<TORVEBOMDocumentObject*>(definition));
  EXPECT_EQ(SourceOf(child), nullptr);
  EXPECT_EQ(ReferenceOf(child), nullptr);
}

// The root assembly goes through the same binding as other children, but it is not tested for
// removal, even though its document is marked missing.
TEST(RefLinks, RootAssemblyIsResolvedButNeverRemoved) {
  Model model;
  model.Definition("ASM", "Top", "", true);  // marked missing
  TORVEBOMReferenceObject* reference = model.Reference("ASM");
  TORVString key(u"ASM");
  model.Root()->SetRefLinkId(key);
  // The unlinked child makes the root an assembly; as a leaf it would not be taken as the
  // definition child.
  Model::AddChild(model.Root(), "");
  EXPECT_EQ(model.Resolve(), TORV_S_OK);
  EXPECT_EQ(ReferenceOf(model.Root()), reference);
  EXPECT_EQ(DefinitionOf(reference), static_cast<TORVEBOMChildObject*>(model.Root()));
  TORVEBOMChildObjectHandle rootAssembly;
  model.RootDocument()->GetRootAssembly(rootAssembly);
  EXPECT_TRUE(rootAssembly == model.Root());
}

// root
//   A (R)          assembly: proposed first
//     B (R)        assembly below A: too late
//       leaf (R)
//   C (R)          assembly after A
//     leaf (R)
TEST(RefLinks, DefinitionChildIsTheFirstAssemblyInWalkOrder) {
  MissingComponentsOption keepAll(true);
  struct Case {
    const char* title;
    bool aLinked;
    const char* expected;
  };
  // With A linked, A is proposed before the walk goes down, so B comes too late. Without A's link,
  // B is the first linked assembly, because the walk finishes A's subtree before it reaches the
  // later sibling.
  const Case cases[] = {{"parent before its children", true, "A"}, {"depth first before later siblings", false, "B"}};
  for (const Case& c : cases) {
    Model model;
    TORVEBOMReferenceObject* reference = model.Reference("R");
    TORVEBOMChildObjectHandle a = Model::AddChild(model.Root(), c.aLinked ? "R" : "");
    TORVEBOMChildObjectHandle b = Model::AddChild(a, "R");
    Model::AddChild(b, "R");
    TORVEBOMChildObjectHandle later = Model::AddChild(model.Root(), "R");
    Model::AddChild(later, "R");
    model.Resolve();
    TORVEBOMChildObject* expected = std::string(c.expected) == "A" ? static_cast<TORVEBOMChildObject*>(a)
                                                                   : static_cast<TORVEBOMChildObject*>(b);
    EXPECT_EQ(DefinitionOf(reference), expected) << c.title;
  }
}

// Gives each test its own folder. The model file is only a path that fixes the base folder:
// parts/p.prt is looked for under assembly/parts in the scratch folder.
class Files : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  std::string eBomFile() const { return scratch.Path() + "/assembly/model.xml"; }
};

// A leaf is removed when its document's file is not there; an assembly only when
// its document is marked missing. Each row: file present?, marked missing?, has a
// child?, option on? -> kept?
TEST_F(Files, RemovalRules) {
  // Each row sets up one child under the root and says whether it survives the pass. In the third
  // row an absent file does not matter because the child has children, while in the fourth the
  // mark alone removes it, although its file is there.
  struct Case {
    const char* title;
    bool filePresent;
    bool markedMissing;
    bool assembly;
    bool option;
    bool kept;
  };
  const Case cases[] = {
      {"leaf, file present", true, false, false, false, true},
      {"leaf, file absent", false, false, false, false, false},
      {"assembly, file absent, not marked", false, false, true, false, true},
      {"assembly marked missing, file present", true, true, true, false, false},
      {"leaf marked missing, file present", true, true, false, false, false},
      {"option on: leaf, file absent", false, false, false, true, true},
      {"option on: assembly marked missing", true, true, true, true, true},
  };
  std::string present = scratch.Write("assembly/parts/present.prt", "x");
  for (const Case& c : cases) {
    MissingComponentsOption option(c.option);
    Model model;
    TORVEBOMDocumentObjectHandle document =
        model.Definition("P", "Part", c.filePresent ? "parts/present.prt" : "parts/absent.prt", c.markedMissing);
    // The handle keeps the child alive after the root has dropped it, so its binding can still be
    // read below.
    TORVEBOMChildObjectHandle child = Model::AddChild(model.Root(), "P");
    // The inner child has no link and no document is registered under the empty key, so it is
    // kept, and its parent still counts as an assembly when it is tested.
    if (c.assembly) Model::AddChild(child, "");
    EXPECT_EQ(model.Resolve(eBomFile()), TORV_S_OK) << c.title;
    EXPECT_EQ(ChildCount(model.Root()), c.kept ? 1 : 0) << c.title;
    // Removed or not, the child was bound first.
    EXPECT_EQ(DocumentOf(child), static_cast<TORVEBOMDocumentObject*>(document)) << c.title;
  }
}

// Only the file that exists keeps its child. Putting the model file's folder in front of an
// absolute path would make both look absent.
TEST_F(Files, AbsolutePathsAreTakenAsTheyAre) {
  std::string present = scratch.Write("elsewhere/abs.prt", "x");
  Model model;
  model.Definition("IN", "In", present);
  model.Definition("OUT", "Out", scratch.Path() + "/elsewhere/none.prt");
  TORVEBOMChildObjectHandle kept = Model::AddChild(model.Root(), "IN");
  Model::AddChild(model.Root(), "OUT");
  model.Resolve(eBomFile());
  ASSERT_EQ(ChildCount(model.Root()), 1);
  EXPECT_TRUE(ChildAt(model.Root(), 0) == kept);
}

TEST_F(Files, RelativePathsFollowTheEBomFileNotTheWorkingFolder) {
  // The file exists relative to the working folder only.
  scratch.Write("cwd/parts/p.prt", "x");
  std::string before = std::filesystem::current_path().string();
  // The working folder belongs to the whole process, so the old one is put back right after the
  // pass. The file exists under cwd/parts but not under assembly/parts, and the child must go.
  std::filesystem::current_path(scratch.Path() + "/cwd");
  Model model;
  model.Definition("P", "Part", "parts/p.prt");
  Model::AddChild(model.Root(), "P");
  model.Resolve(eBomFile());
  std::filesystem::current_path(before);
  EXPECT_EQ(ChildCount(model.Root()), 0);
}

// Removing a child moves its later siblings down by one. In "kxxk", removing index 1 puts the
// second x at index 1, and a walk that went on to index 2 would leave it in. The patterns put such
// runs at the start, middle and end, and the kept children must also stay in order.
TEST_F(Files, NeighbouringRemovalsSkipNothing) {
  // "k" children keep (file present), "x" children go (file absent).
  scratch.Write("assembly/k.prt", "x");
  const char* patterns[] = {"xx", "xxx", "kxxk", "xkxkx", "kkxxxkk", "xxxxxxxx", "k"};
  for (const char* pattern : patterns) {
    Model model;
    model.Definition("K", "Keep", "k.prt");
    model.Definition("X", "Drop", "x.prt");
    std::vector<TORVEBOMChildObject*> expected;
    for (const char* p = pattern; *p != '\0'; ++p) {
      TORVEBOMChildObjectHandle child = Model::AddChild(model.Root(), *p == 'k' ? "K" : "X");
      if (*p == 'k') expected.push_back(child);
    }
    model.Resolve(eBomFile());
    ASSERT_EQ(ChildCount(model.Root()), static_cast<int>(expected.size())) << pattern;
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(static_cast<TORVEBOMChildObject*>(ChildAt(model.Root(), static_cast<int>(i))), expected[i])
          << pattern;
  }
}

// The log is read while the model is still alive, so the entry comes from the pass itself and not
// from the model's teardown.
TEST_F(Files, RemovedChildNobodyElseHoldsIsFreedAtOnce) {
  fakes::TakeLog();
  Model model;
  model.Definition("X", "Drop", "x.prt");
  Model::AddChild(model.Root(), "X", new fakes::Child("dropped"));
  model.Resolve(eBomFile());
  EXPECT_EQ(fakes::TakeLog(), std::vector<std::string>{"child dropped"});
}

// If the parent were tested first, it would still have a child and carry no missing mark, so it
// would wrongly stay.
TEST_F(Files, SubtreeIsPrunedBeforeItsParentIsTested) {
  // The assembly's only child goes, so the assembly is a leaf when it is tested:
  // its own file is absent, so it goes too.
  Model model;
  model.Definition("ASM", "Asm", "asm.prt");
  model.Definition("X", "Drop", "x.prt");
  TORVEBOMChildObjectHandle assembly = Model::AddChild(model.Root(), "ASM");
  Model::AddChild(assembly, "X");
  model.Resolve(eBomFile());
  EXPECT_EQ(ChildCount(assembly), 0);
  EXPECT_EQ(ChildCount(model.Root()), 0);
}

// Binding and proposing come before the removal test, so the reference already holds the assembly
// when the root drops it. The leaf has its file and stays below the assembly.
TEST_F(Files, MarkedMissingAssemblyGoesWithItsSubtreeButStaysWithItsReference) {
  fakes::TakeLog();
  scratch.Write("assembly/leaf.prt", "x");
  {
    Model model;
    model.Definition("ASM", "Asm", "asm.prt", true);
    model.Definition("L", "Leaf", "leaf.prt");
    TORVEBOMReferenceObject* reference = model.Reference("ASM");
    Model::AddChild(model.Root(), "ASM", new fakes::Child("assembly"));
    TORVEBOMChildObjectHandle assembly = ChildAt(model.Root(), 0);
    Model::AddChild(assembly, "L", new fakes::Child("leaf"));
    // The local handle must go before the pass; otherwise it, and not the reference, could be what
    // keeps the assembly alive.
    assembly = TORVEBOMChildObjectHandle();
    model.Resolve(eBomFile());
    EXPECT_EQ(ChildCount(model.Root()), 0);
    // Proposed before it was removed: the reference keeps it alive, subtree and all.
    TORVEBOMChildObjectHandle kept;
    reference->GetDefinitionChild(kept);
    ASSERT_TRUE(kept.IsValid());
    EXPECT_EQ(ChildCount(kept), 1);
    EXPECT_TRUE(fakes::Log().empty());
  }
  std::vector<std::string> log = fakes::TakeLog();
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"child assembly", "child leaf"}));
}

// A child without a link skips binding, but the removal test still looks up a document under its
// empty id. Documents are registered under empty identifiers and names, so in the last two rows
// that lookup finds one whose file is absent, and the child goes although it was never bound to
// it.
TEST_F(Files, EmptyRefLinkBindsNothingButIsTestedUnderTheEmptyKey) {
  struct Case {
    const char* title;
    const char* id;
    const char* name;
    bool kept;
  };
  const Case cases[] = {{"no document under the empty key", "D", "Named", true},
                        {"document with an empty identifier", "", "Named", false},
                        {"document with an empty name", "D", "", false}};
  for (const Case& c : cases) {
    Model model;
    model.Definition(c.id, c.name, "absent.prt");
    model.Reference("");  // never registered
    TORVEBOMChildObjectHandle child = Model::AddChild(model.Root(), "");
    model.Resolve(eBomFile());
    EXPECT_EQ(ReferenceOf(child), nullptr) << c.title;
    EXPECT_EQ(DocumentOf(child), nullptr) << c.title;
    EXPECT_EQ(ChildCount(model.Root()), c.kept ? 1 : 0) << c.title;
  }
}

// The pass may be run again on the same model. Links are set anew, but a reference that already
// has a definition child does not change it.
TEST_F(Files, SecondRunSetsTheSameLinksAndKeepsTheFirstDefinitionChild) {
  scratch.Write("assembly/p.prt", "x");
  Model model;
  TORVEBOMDocumentObjectHandle document = model.Definition("P", "Part", "p.prt");
  model.Definition("X", "Drop", "x.prt");
  TORVEBOMReferenceObject* reference = model.Reference("P");
  TORVEBOMChildObjectHandle first = Model::AddChild(model.Root(), "P");
  TORVEBOMChildObjectHandle leaf = Model::AddChild(first, "P");
  Model::AddChild(model.Root(), "X");
  ASSERT_EQ(model.Resolve(eBomFile()), TORV_S_OK);
  ASSERT_EQ(ChildCount(model.Root()), 1);
  ASSERT_EQ(DefinitionOf(reference), static_cast<TORVEBOMChildObject*>(first));

  // Add a second assembly and unbind the leaf: the second run binds the
  // leaf again, and the reference keeps the definition child of the first run.
  TORVEBOMChildObjectHandle second(new TORVEBOMChildObject());
  TORVString key(u"P");
  second->SetRefLinkId(key);
  Model::AddChild(second, "P");
  model.Root()->AddChild(second);
  leaf->SetDocument(TORVEBOMDocumentObjectHandle());
  leaf->SetReference(nullptr);
  ASSERT_EQ(model.Resolve(eBomFile()), TORV_S_OK);
  EXPECT_EQ(DocumentOf(leaf), static_cast<TORVEBOMDocumentObject*>(document));
  EXPECT_EQ(ReferenceOf(leaf), reference);
  EXPECT_EQ(DefinitionOf(reference), static_cast<TORVEBOMChildObject*>(first));
  // These are the two assemblies linked to P; the child linked to X already went in the first run.
  EXPECT_EQ(ChildCount(model.Root()), 2);
}

// A walk that used one call frame per level would run out of stack at this depth. Checking the
// deepest child shows that the walk got to the end, and the topmost one must be the definition
// child because it was met first.
TEST(RefLinksDepth, MillionDeepChainResolvesWithoutRecursion) {
  MissingComponentsOption keepAll(true);
  constexpr int kDepth = 1000000;
  Model model;
  TORVEBOMDocumentObjectHandle document = model.Definition("P", "Part");
  TORVEBOMReferenceObject* reference = model.Reference("P");
  TORVEBOMChildObjectHandle tail = model.Root();
  TORVEBOMChildObjectHandle top;
  for (int i = 0; i < kDepth; ++i) {
    tail = Model::AddChild(tail, "P");
    if (i == 0) top = tail;
  }
  EXPECT_EQ(model.Resolve(), TORV_S_OK);
  EXPECT_EQ(DocumentOf(tail), static_cast<TORVEBOMDocumentObject*>(document));
  EXPECT_EQ(ReferenceOf(tail), reference);
  EXPECT_EQ(DefinitionOf(reference), static_cast<TORVEBOMChildObject*>(top));
  top = TORVEBOMChildObjectHandle();
  tail = TORVEBOMChildObjectHandle();
}

// More distinct RefLink ids than the pass remembers the answers of: each child, first
// or later, before or past that limit, gets its own id's links.
TEST(RefLinksMany, EveryDistinctIdIsResolvedAlsoPastWhatThePassRemembers) {
  MissingComponentsOption keepAll(true);
  constexpr int kIds = 70000;
  Model model;
  std::vector<TORVEBOMChildObjectHandle> children;
  std::vector<TORVEBOMReferenceObject*> references;
  for (int i = 0; i < kIds; ++i) {
    const std::string id = "P" + std::to_string(i);
    model.Definition(id, "Part " + std::to_string(i));
    // Odd ids have no reference, so an answer carried over from a neighbouring id would show up as
    // a wrong reference and not only as a wrong name.
    references.push_back(i % 2 == 0 ? model.Reference(id) : nullptr);
  }
  // Two rounds give 140000 children, with each id met a second time only after all the others.
  // Child k belongs to id k % 70000: child 70003 is the second one for P3, so it must be bound to
  // "Part 3" and have no reference.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kIds; ++i) children.push_back(Model::AddChild(model.Root(), "P" + std::to_string(i)));
  EXPECT_EQ(model.Resolve(), TORV_S_OK);
  for (std::size_t k = 0; k < children.size(); ++k) {
    const std::size_t i = k % kIds;
    ASSERT_NE(DocumentOf(children[k]), nullptr) << k;
    TORVString name;
    DocumentOf(children[k])->GetName(name);
    ASSERT_EQ(Ascii(name), "Part " + std::to_string(i)) << k;
    ASSERT_EQ(ReferenceOf(children[k]), references[i]) << k;
  }
}

// Here a holds b and b holds a. The walk must notice that a is already on its path and not go down
// into it again, while b, which lies inside the cycle, still gets its links.
TEST(RefLinksShape, ChildMadeItsOwnDescendantDoesNotMakeTheWalkEndless) {
  MissingComponentsOption keepAll(true);
  Model model;
  TORVEBOMDocumentObjectHandle document = model.Definition("P", "Part");
  TORVEBOMChildObjectHandle a = Model::AddChild(model.Root(), "P");
  TORVEBOMChildObjectHandle b = Model::AddChild(a, "P");
  b->AddChild(a);  // a cycle through the public API
  EXPECT_EQ(model.Resolve(), TORV_S_OK);
  EXPECT_EQ(DocumentOf(b), static_cast<TORVEBOMDocumentObject*>(document));
  b->RemoveChildAt(0);  // break it again so the test frees everything
}

}  // namespace

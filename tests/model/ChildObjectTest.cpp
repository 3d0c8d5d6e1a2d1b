/*
 * Exercises TORVEBOMChildObject through its public calls: the defaults, the texts that share
 * storage, layer and colour rules, and who owns what. Tables drive the value tests, and getters
 * are mostly handed stale values so that a getter that writes nothing is caught. The ownership
 * tests use the fakes, whose destruction leaves entries in a log, and compare that log with the
 * exact order expected; the log is shared, so it is emptied before the part that counts. The last
 * tests release very deep chains, where one stack frame per level would overflow the stack.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "ModelFakes.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMReferenceObject.h"
#include "platform/base/TORVMemoryManager.h"

namespace {

// Starting at -1 keeps a call that writes nothing from passing as a count of 0.
int ChildCount(TORVEBOMChildObjectHandle& parent) {
  int count = -1;
  parent->GetChildCount(count);
  return count;
}

// The handle turns into a plain pointer on return and gives up its reference, so the result is
// good only while the parent or another handle holds the child.
TORVEBOMChildObject* ChildAt(TORVEBOMChildObjectHandle& parent, int index) {
  TORVEBOMChildObjectHandle out;
  parent->GetChild(index, out);
  return out;
}

TEST(ChildObject, NewChildHasTheDefaults) {
  TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
  EXPECT_TRUE(child->GetVisible());
  EXPECT_FALSE(child->GetSuppressed());
  EXPECT_EQ(child->GetLayer(), -1);
  EXPECT_EQ(ChildCount(child), 0);

  // A transform that was never set reads as twelve zeros, not as the identity; the 7.0 shows that
  // the zeros were really written.
  double transform[12];
  for (double& value : transform) value = 7.0;
  child->GetTransform(transform);
  for (double value : transform) EXPECT_EQ(value, 0.0);

  // Without a colour the call returns false and must leave the caller's array as it was, unlike
  // GetTransform, which overwrites it.
  double colour[4] = {9.0, 9.0, 9.0, 9.0};
  EXPECT_FALSE(child->GetColor(colour));
  for (double value : colour) EXPECT_EQ(value, 9.0);

  TORVString text(u"x");
  child->GetRefLinkId(text);
  EXPECT_TRUE(text.isEmpty());
  // The pointer starts at a real object, so the null found afterwards must have come from
  // GetReference.
  TORVEBOMReferenceObject sentinel;
  TORVEBOMReferenceObject* reference = &sentinel;
  child->GetReference(reference);
  EXPECT_EQ(reference, nullptr);
  TORVEBOMDocumentObjectHandle document;
  child->GetDocument(document);
  EXPECT_FALSE(document.IsValid());
  EXPECT_EQ(child->GetNumberOfPropertySets(), 0);
  EXPECT_EQ(child->GetCurrentSet(), nullptr);
}

TEST(ChildObject, TextsAndTransformRoundTrip) {
  TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
  TORVString refLink(u"REF-7");
  child->SetName(TORVString(u"Bolt.1"));
  child->SetIdentifier(TORVString(u"C-12"));
  child->SetConfigName(TORVString(u"Default"));
  child->SetRefLinkId(refLink);
  // The setter must leave the caller's string unchanged.
  EXPECT_TRUE(refLink.equals(TORVString(u"REF-7")));
  TORVString out;
  child->GetName(out);
  EXPECT_TRUE(out.equals(TORVString(u"Bolt.1")));
  child->GetIdentifier(out);
  EXPECT_TRUE(out.equals(TORVString(u"C-12")));
  child->GetConfigName(out);
  EXPECT_TRUE(out.equals(TORVString(u"Default")));
  child->GetRefLinkId(out);
  EXPECT_TRUE(out.equals(TORVString(u"REF-7")));

  // These values have exact double forms and must come back without rounding, hence EXPECT_EQ and
  // not a tolerance.
  double in[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10.5, -2.25, 3e9};
  child->SetTransform(in);
  double got[12] = {};
  child->GetTransform(got);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(got[i], in[i]) << i;
  child->SetTransform(nullptr);  // ignored
  child->GetTransform(nullptr);  // ignored
  child->GetTransform(got);
  EXPECT_EQ(got[11], 3e9);

  bool hidden = false;
  child->SetVisible(hidden);
  child->SetSuppressed(true);
  EXPECT_FALSE(child->GetVisible());
  EXPECT_TRUE(child->GetSuppressed());
}

// The four texts share one compact block: each must still read back unit for unit,
// whatever the others hold and in whatever order they were set.
struct TextStep {
  int field;  // 0 name, 1 identifier, 2 configuration name, 3 RefLink id, 4 PID, 5 PName, 6 GUID
  std::u16string value;
};

struct TextCase {
  const char* what;
  std::vector<TextStep> steps;
};

// Field 3, the RefLink id, is handled by the default branch, here and in GetText. The numbers must
// agree in both, since they also index the expected texts.
void SetText(TORVEBOMChildObject& child, const TextStep& step) {
  // The length is passed along because a text may hold zero units, at which a terminated string
  // would end.
  TORVString value(step.value.data(), step.value.size());
  switch (step.field) {
    case 0: child.SetName(value); break;
    case 1: child.SetIdentifier(value); break;
    case 2: child.SetConfigName(value); break;
    case 4: child.SetPID(value); break;
    case 5: child.SetPName(value); break;
    case 6: child.SetGUID(value); break;
    default: child.SetRefLinkId(value); break;
  }
}

std::u16string GetText(TORVEBOMChildObject& child, int field) {
  // An empty text must replace the stale one, so a getter that skips empty texts fails.
  TORVString out(u"stale");
  switch (field) {
    case 0: child.GetName(out); break;
    case 1: child.GetIdentifier(out); break;
    case 2: child.GetConfigName(out); break;
    case 4: child.GetPID(out); break;
    case 5: child.GetPName(out); break;
    case 6: child.GetGUID(out); break;
    default: child.GetRefLinkId(out); break;
  }
  return std::u16string(out.data(), static_cast<std::size_t>(out.length()));
}

TEST(ChildObject, TextsReadBackExactlyWhateverTheyHold) {
  const std::u16string latin1(u"Gr\u00FC\u00DFe \u00FF");
  const std::u16string wide(u"\u0100 \u4E2D \u20AC");
  // The explicit lengths keep what follows the zero unit; without them the strings would end after
  // the first letter.
  const std::u16string oddUnits(u"a\0b\xD800z", 5);  // a zero unit and a lone surrogate
  const std::u16string asciiWithZero(u"a\0b", 3);
  // 70000 units are more than a 16-bit length can count.
  const std::u16string veryLong(70000, u'x');
  // The order of the steps matters in each row: they make texts equal and then part them, widen
  // and narrow the characters, or grow and shrink one text beside the others.
  const TextCase cases[] = {
      {"identifier equal to the name, then the name changes",
       {{0, u"Bracket.1"}, {1, u"Bracket.1"}, {0, u"Plate.2"}}},
      {"identifier equal to the name, then the identifier changes",
       {{0, u"Bracket.1"}, {1, u"Bracket.1"}, {3, u"REF-1"}, {1, u"B-1"}}},
      {"identifier set first, then the same name", {{1, u"Same"}, {0, u"Same"}, {2, u"Cfg"}}},
      {"bytes above 127 that fit in one byte", {{0, latin1}, {1, u"id"}, {3, latin1}}},
      {"one text beyond one byte widens all, and back", {{0, latin1}, {1, wide}, {3, u"R"}, {1, u"plain"}}},
      {"a zero unit in ASCII text", {{0, asciiWithZero}, {3, u"R"}}},
      {"zero units and lone surrogates", {{0, oddUnits}, {1, oddUnits}, {2, u"\xDFFF"}}},
      {"a text beyond 65535 units", {{0, u"n"}, {3, veryLong}, {1, veryLong}, {3, u"short"}}},
      {"every text set back to empty", {{0, u"Long enough name"}, {1, u"x"}, {2, u"c"}, {3, u"r"},
                                        {0, u""}, {1, u""}, {2, u""}, {3, u""}}},
      {"the name emptied while the identifier equalled it", {{0, u"Twin"}, {1, u"Twin"}, {0, u""}}},
      // PID (4), PName (5) and GUID (6) take room only once one is given.
      {"identity texts after the others, then emptied",
       {{0, u"Plate.1"}, {1, u"Plate.1"}, {3, u"R"}, {4, u"7"}, {6, u"6f1c-a1"}, {5, wide}, {4, u""}, {5, u""},
        {6, u""}}},
      {"identity texts alone", {{6, u"g"}, {4, veryLong}, {0, u"n"}, {6, u""}}},
  };
  for (const TextCase& c : cases) {
    TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
    // The seven texts start empty, and after each step all of them are read back, not just the one
    // that was set. In the first row the third step must give the name Plate.2 while the
    // identifier stays Bracket.1. A setter that damages a neighbour is thus caught at the step
    // that did it.
    std::u16string expected[7];
    for (const TextStep& step : c.steps) {
      SetText(*child, step);
      expected[step.field] = step.value;
      for (int field = 0; field < 7; ++field)
        ASSERT_EQ(GetText(*child, field), expected[field]) << c.what << ", text " << field;
    }
  }
}

struct LayerCase {
  std::vector<int> calls;
  int expected;
};

// Values of zero or below are ignored and do not reset the layer: 3 followed by 0 or -1 stays 3,
// while 3 followed by 8 gives 8. A child that never got a positive value reports -1.
TEST(ChildObject, LayerStoresOnlyValuesAboveZero) {
  const LayerCase cases[] = {
      {{}, -1}, {{0}, -1}, {{-5}, -1}, {{3}, 3}, {{3, 0}, 3}, {{3, -1}, 3}, {{3, 8}, 8}, {{1}, 1},
  };
  for (const LayerCase& c : cases) {
    TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
    for (int layer : c.calls) child->SetLayer(layer);
    EXPECT_EQ(child->GetLayer(), c.expected) << ::testing::PrintToString(c.calls);
  }
}

struct ColourCase {
  const char* label;
  const char16_t* colour;
  const char16_t* transparency;
  bool hasColour;
  // Red, green, blue and then 1 - transparency / 255; not compared when hasColour is false.
  double rgba[4];
};

// The colour 0XFF8000 splits into FF, 80 and 00, giving 1.0, 128 / 255 and 0.0. The transparency
// is read as a hexadecimal number and is not clamped to 0..FF: 1FE is 510 and gives -1.0, and
// -0x10 gives about 1.063. Text without digits counts as 0 and so gives 1.0, and a number too
// large stops at 2147483647. With no transparency at all the fourth value stays 0.0, which is not
// the same as a transparency of 0.
TEST(ChildObject, SetColorTable) {
  const ColourCase cases[] = {
      {"both empty", u"", u"", false, {0, 0, 0, 0}},
      {"colour only", u"0XFF8000", u"", true, {1.0, 128.0 / 255.0, 0.0, 0.0}},
      {"transparency 0X80 only", u"", u"0X80", true, {0, 0, 0, 1.0 - 128.0 / 255.0}},
      {"transparency 0", u"", u"0", true, {0, 0, 0, 1.0}},
      {"transparency FF", u"", u"FF", true, {0, 0, 0, 0.0}},
      {"transparency above FF", u"", u"1FE", true, {0, 0, 0, 1.0 - 510.0 / 255.0}},
      {"transparency not hex", u"", u"zz", true, {0, 0, 0, 1.0}},
      {"transparency with blanks and sign", u"", u"  -0x10", true, {0, 0, 0, 1.0 + 16.0 / 255.0}},
      {"transparency beyond 32 bits saturates", u"", u"FFFFFFFFF", true, {0, 0, 0, 1.0 - 2147483647.0 / 255.0}},
      {"colour without digits", u"0Xgg", u"", true, {0, 0, 0, 0}},
      {"both", u"0X0000FF", u"0X33", true, {0, 0, 1.0, 1.0 - 51.0 / 255.0}},
  };
  for (const ColourCase& c : cases) {
    TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
    child->SetColor(TORVString(c.colour), TORVString(c.transparency));
    // No row expects -7, so an entry that was not written stands out.
    double got[4] = {-7, -7, -7, -7};
    EXPECT_EQ(child->GetColor(got), c.hasColour) << c.label;
    if (!c.hasColour) {
      for (double value : got) EXPECT_EQ(value, -7) << c.label;
      continue;
    }
    // The saturated row expects about -8421503.498. Floats of that size are a whole unit apart, so
    // the tolerance holds only if the value is worked out in double.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.rgba[i], 1e-6) << c.label << " value " << i;
  }
}

// An empty text means no change, not a reset. The fourth value goes from 1.0 to 0.0 with the
// second call, which leaves red alone; the third call swaps red for green and leaves the 0.0.
TEST(ChildObject, EmptyTextsKeepEarlierColourParts) {
  TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
  child->SetColor(TORVString(u"0XFF0000"), TORVString(u"0X00"));
  child->SetColor(TORVString(u""), TORVString(u"0XFF"));  // red stays
  double got[4] = {};
  ASSERT_TRUE(child->GetColor(got));
  EXPECT_NEAR(got[0], 1.0, 1e-6);
  EXPECT_EQ(got[3], 0.0);
  child->SetColor(TORVString(u"0X00FF00"), TORVString(u""));  // transparency stays
  child->GetColor(got);
  EXPECT_EQ(got[0], 0.0);
  EXPECT_NEAR(got[1], 1.0, 1e-6);
  EXPECT_EQ(got[3], 0.0);
}

TEST(ChildObject, ChildrenAddGetAndRemove) {
  TORVEBOMChildObjectHandle parent(new TORVEBOMChildObject());
  TORVEBOMChildObjectHandle a(new fakes::Child("a"));
  TORVEBOMChildObjectHandle b(new fakes::Child("b"));
  TORVEBOMChildObjectHandle c(new fakes::Child("c"));
  parent->AddChild(a);
  parent->AddChild(TORVEBOMChildObjectHandle());  // ignored
  parent->AddChild(b);
  parent->AddChild(c);
  ASSERT_EQ(ChildCount(parent), 3);
  // One reference is the local handle's and one the parent's.
  EXPECT_EQ(a->GetReferenceCount(), 2u);

  // Out of range: empty result, nothing else touched.
  for (int index : {-1, 3, 1000}) {
    // The handle comes in holding a, so GetChild has to clear it for a bad index and may not
    // simply return.
    TORVEBOMChildObjectHandle out(a);
    parent->GetChild(index, out);
    EXPECT_FALSE(out.IsValid()) << index;
    parent->RemoveChildAt(index);
    EXPECT_EQ(ChildCount(parent), 3) << index;
  }

  // Earlier entries must not reach the exact comparison below.
  fakes::TakeLog();
  // Kept only to compare addresses: the object is gone after RemoveChildAt, so the pointer must
  // not be followed.
  TORVEBOMChildObject* removed = a;
  a = TORVEBOMChildObjectHandle();  // the parent now holds the only handle
  parent->RemoveChildAt(0);
  EXPECT_EQ(fakes::TakeLog(), std::vector<std::string>{"child a"});
  ASSERT_EQ(ChildCount(parent), 2);
  // The later children move down one place and keep their order, and the move neither gains nor
  // loses a reference, as the count of 2 for b shows.
  EXPECT_EQ(ChildAt(parent, 0), static_cast<TORVEBOMChildObject*>(b));
  EXPECT_EQ(ChildAt(parent, 1), static_cast<TORVEBOMChildObject*>(c));
  EXPECT_NE(ChildAt(parent, 0), removed);
  EXPECT_EQ(b->GetReferenceCount(), 2u);
}

// The parent does not filter duplicates, and each entry holds its own reference: 1 + 2 = 3, then 2
// once one entry is removed.
TEST(ChildObject, SameChildTwiceGivesTwoEntries) {
  TORVEBOMChildObjectHandle parent(new TORVEBOMChildObject());
  TORVEBOMChildObjectHandle leaf(new TORVEBOMChildObject());
  parent->AddChild(leaf);
  parent->AddChild(leaf);
  EXPECT_EQ(ChildCount(parent), 2);
  EXPECT_EQ(ChildAt(parent, 0), ChildAt(parent, 1));
  EXPECT_EQ(leaf->GetReferenceCount(), 3u);
  parent->RemoveChildAt(1);
  EXPECT_EQ(leaf->GetReferenceCount(), 2u);
}

TEST(ChildObject, DestructionReleasesPropertySetsThenTheTreeInIndexOrder) {
  fakes::TakeLog();
  {
    // Locals go in reverse order, so the handles to b, a1 and a are released first and delete
    // nothing, because the tree still holds those objects. The handle to root goes last and takes
    // the whole tree with it.
    TORVEBOMChildObjectHandle root(new fakes::Child("root"));
    TORVEBOMUserDefinedAttributesObject* set = new fakes::PropertySet("root.set");
    TORVEBOMUserDefinedAttributesObject* bim = new fakes::PropertySet("root.bim");
    root->AddPropertySet(set);
    root->AddBIMPropertySet(bim);
    TORVEBOMDocumentObjectHandle document(new fakes::Document("doc"));
    root->SetDocument(document);
    document = TORVEBOMDocumentObjectHandle();
    TORVEBOMChildObjectHandle a(new fakes::Child("a"));
    TORVEBOMChildObjectHandle a1(new fakes::Child("a1"));
    TORVEBOMChildObjectHandle b(new fakes::Child("b"));
    a->AddChild(a1);
    root->AddChild(a);
    root->AddChild(b);
  }
  // The root logs first, then its property sets, its document and its children. The child a1 comes
  // before b, so each branch is finished before the next one starts.
  EXPECT_EQ(fakes::TakeLog(), (std::vector<std::string>{"child root", "set root.set", "set root.bim", "document doc",
                                                        "child a", "child a1", "child b"}));
}

// A child's property-set lists are made on its first set; without memory for them
// the set handed over (the child's from the call on) is not lost track of.
TEST(ChildObject, PropertySetWithoutMemoryForTheListsIsDeleted) {
  // Both kinds of set take the same steps, so that neither path can leak the set or keep half of
  // it.
  for (bool bim : {false, true}) {
    fakes::TakeLog();
    TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
    TORVEBOMUserDefinedAttributesObject* set = new fakes::PropertySet("refused");
    // The child and the set are made before this, so the failure falls inside the Add call; -1
    // switches it off again before anything else needs memory.
    TORVMemoryManager::SetFailAfter(0);
    EXPECT_THROW(bim ? child->AddBIMPropertySet(set) : child->AddPropertySet(set), std::bad_alloc);
    TORVMemoryManager::SetFailAfter(-1);
    EXPECT_EQ(fakes::TakeLog(), (std::vector<std::string>{"set refused"}));
    EXPECT_EQ(child->GetNumberOfPropertySets() + child->GetNumberOfBIMPropertySets(), 0);
    EXPECT_EQ(child->GetCurrentSet(), nullptr);
    // The failed call must leave the child usable: the next set is accepted and sits at index 0.
    TORVEBOMUserDefinedAttributesObject* kept = new fakes::PropertySet("kept");
    bim ? child->AddBIMPropertySet(kept) : child->AddPropertySet(kept);
    EXPECT_EQ(bim ? child->GetBIMPropertySetAt(0) : child->GetPropertySetAt(0), kept);
  }
}

TEST(ChildObject, SharedChildOutlivesOneParent) {
  fakes::TakeLog();
  TORVEBOMChildObjectHandle kept(new fakes::Child("shared"));
  {
    TORVEBOMChildObjectHandle parent(new fakes::Child("parent"));
    parent->AddChild(kept);
  }
  // Only the parent may be logged here, since the local handle still holds the shared child, and
  // its count falls back from 2 to 1.
  EXPECT_EQ(fakes::TakeLog(), std::vector<std::string>{"child parent"});
  EXPECT_EQ(kept->GetReferenceCount(), 1u);
}

TEST(ChildObject, ReferenceIsBorrowedNotDeleted) {
  // It lives on the stack, so a child that deleted it would free memory that never came from the
  // heap. Whoever sets a reference must keep it alive while the child may use it.
  TORVEBOMReferenceObject reference;
  {
    TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
    child->SetReference(&reference);
    TORVEBOMReferenceObject* out = nullptr;
    child->GetReference(out);
    EXPECT_EQ(out, &reference);
  }
  TORVString name(u"still here");
  reference.SetName(name);  // ASan reports if the child had deleted it
}

// A chain as deep as the input makes it: its last handle must free it without
// one stack frame per level.
TEST(ChildObject, MillionDeepChainIsFreedWithoutRecursion) {
  constexpr int kDepth = 1000000;
  TORVEBOMChildObjectHandle root(new TORVEBOMChildObject());
  // A plain pointer is enough to walk down: the handle next ends with each round, and from then on
  // the parent's entry alone keeps the new child alive. That is also why dropping root frees the
  // whole chain.
  TORVEBOMChildObject* tail = root;
  for (int i = 0; i < kDepth; ++i) {
    TORVEBOMChildObjectHandle next(new TORVEBOMChildObject());
    tail->AddChild(next);
    tail = next;
  }
  root = TORVEBOMChildObjectHandle();
  EXPECT_FALSE(root.IsValid());
}

TEST(ChildObject, DeepChainThroughDocumentsIsFreedWithoutRecursion) {
  // child -> document -> root assembly -> child ...: every handle kind on the way
  // goes through the same work list.
  constexpr int kDepth = 200000;
  TORVEBOMChildObjectHandle root(new TORVEBOMChildObject());
  TORVEBOMChildObject* tail = root;
  // Each round adds a document and a child, so the chain is 400000 objects long. Even rounds link
  // through SetDocument and odd ones through SetSourceDocument, so both kinds of link are released
  // at depth.
  for (int i = 0; i < kDepth; ++i) {
    TORVEBOMDocumentObjectHandle document(new TORVEBOMDocumentObject());
    TORVEBOMChildObjectHandle next(new TORVEBOMChildObject());
    document->SetRootAssembly(next);
    if (i % 2 == 0) {
      tail->SetDocument(document);
    } else {
      tail->SetSourceDocument(document);
    }
    tail = next;
  }
  root = TORVEBOMChildObjectHandle();
}

TEST(ChildObject, RemovingTheHeadOfADeepChainDoesNotRecurse) {
  TORVEBOMChildObjectHandle root(new TORVEBOMChildObject());
  TORVEBOMChildObjectHandle head(new TORVEBOMChildObject());
  root->AddChild(head);
  TORVEBOMChildObject* tail = head;
  // With this handle gone the root's entry is the only one left, so RemoveChildAt frees the whole
  // chain itself while the root lives on with no children.
  head = TORVEBOMChildObjectHandle();
  for (int i = 0; i < 300000; ++i) {
    TORVEBOMChildObjectHandle next(new TORVEBOMChildObject());
    tail->AddChild(next);
    tail = next;
  }
  root->RemoveChildAt(0);
  EXPECT_EQ(ChildCount(root), 0);
}

}  // namespace

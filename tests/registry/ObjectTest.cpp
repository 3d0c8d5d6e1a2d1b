/*
 * Checks what the registry object keeps, hands out and releases: its root document, documents
 * found by identifier or name, and references found by identifier. What the document maps hold is
 * seen from outside, by linking a child to a key, running the link pass and looking at which
 * document the child was bound to, or by asking for the list of registered documents. Tests that
 * switch the process-wide hash option set it before the model is built and put the old value back
 * after the model's scope has closed, so one model never sees two modes. Releases are counted
 * through the shared log of the fakes, which is emptied before such a test begins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RegistryModel.h"
#include "platform/base/TORVHashOption.h"

namespace {

using namespace registry_test;

TEST(RegistryRoot, FirstRootDocumentStays) {
  TORVEBOMObject model;
  // The handle starts out valid, so the check below shows that a failed get clears it and does not
  // merely leave it alone.
  TORVEBOMDocumentObjectHandle out(new TORVEBOMDocumentObject());
  EXPECT_EQ(model.GetRootDocument(out), TORV_E_NOTDONE);
  EXPECT_FALSE(out.IsValid());

  // A rejected empty handle must not use up the single root slot: the get still fails afterwards,
  // and `first` is accepted as if nothing had been tried before.
  EXPECT_EQ(model.SetRootDocument(TORVEBOMDocumentObjectHandle()), TORV_E_INVALIDARG);
  EXPECT_EQ(model.GetRootDocument(out), TORV_E_NOTDONE);
  TORVEBOMDocumentObjectHandle first(new TORVEBOMDocumentObject());
  TORVEBOMDocumentObjectHandle second(new TORVEBOMDocumentObject());
  EXPECT_EQ(model.SetRootDocument(first), TORV_S_OK);
  EXPECT_EQ(model.SetRootDocument(second), TORV_E_NOTDONE);
  EXPECT_EQ(model.GetRootDocument(out), TORV_S_OK);
  EXPECT_TRUE(out == first);
}

TEST(RegistryDocuments, EmptyHandlesAreRejected) {
  TORVEBOMObject model;
  TORVEBOMDocumentObjectHandle empty;
  EXPECT_EQ(model.AddDefinitionDocument(empty), TORV_E_INVALIDARG);
  EXPECT_EQ(model.AddReferenceDocument(empty), TORV_E_INVALIDARG);
}

// Which registered document a key finds, seen through what the link pass binds: a
// child's document comes from the identifier map, else the name map; its source
// document from the definition map only.
struct Registration {
  enum Kind { kDefinition, kReference } kind;
  const char* label;  // also the document's name unless `name` is set
  const char* id;
  const char* name;
};

// One row: the registrations are made in the order listed, `key` becomes the RefLink id of a
// single child, and the last two fields name the documents that child must end up with.
struct FirstWinsCase {
  const char* title;
  std::vector<Registration> registrations;
  const char* key;
  const char* document;  // label of the bound document, "" for none
  const char* source;    // label of the bound source document, "" for none
};

class FirstWins : public ::testing::TestWithParam<std::tuple<FirstWinsCase, bool>> {};

// Registers the row's documents, binds one child through the link pass and translates the bound
// pointers back to labels, so a failure prints which registration won and not an address.
TEST_P(FirstWins, EachMapKeepsItsFirstEntry) {
  const FirstWinsCase& c = std::get<0>(GetParam());
  bool standard = TORVHashOption::GetUseStdHash();
  TORVHashOption::SetUseStdHash(std::get<1>(GetParam()));
  MissingComponentsOption keepAll(true);
  {
    Model model;
    std::vector<std::pair<std::string, TORVEBOMDocumentObject*>> labels;
    for (const Registration& r : c.registrations) {
      TORVEBOMDocumentObjectHandle document = r.kind == Registration::kDefinition
                                                  ? model.Definition(r.id, r.name)
                                                  : model.ReferenceDocument(r.id, r.name);
      labels.emplace_back(r.label, document);
    }
    // An unbound child gives the empty label that the rows use for "none". A document that was not
    // registered by the row gives "?", which no row expects, so it cannot pass for either.
    auto labelOf = [&](TORVEBOMDocumentObject* document) -> std::string {
      for (const auto& entry : labels)
        if (entry.second == document) return entry.first;
      return document == nullptr ? "" : "?";
    };
    TORVEBOMChildObjectHandle child = Model::AddChild(model.Root(), c.key);
    EXPECT_EQ(model.Resolve(), TORV_S_OK);
    EXPECT_EQ(labelOf(DocumentOf(child)), c.document) << c.title;
    EXPECT_EQ(labelOf(SourceOf(child)), c.source) << c.title;
  }
  TORVHashOption::SetUseStdHash(standard);
}

// In the second row D1 is already taken when Beta arrives, so that document is reachable by name
// alone. The key Beta therefore binds it as the document, while the source stays empty because
// names are not looked up there. In the fifth row the key D2 matches one document's name and
// another's identifier, and the identifier wins although the name was registered earlier.
const FirstWinsCase kFirstWinsCases[] = {
    {"two definitions, one identifier: the first in both identifier maps",
     {{Registration::kDefinition, "first", "D1", "Alpha"}, {Registration::kDefinition, "second", "D1", "Beta"}},
     "D1", "first", "first"},
    {"the second is still found under its own name",
     {{Registration::kDefinition, "first", "D1", "Alpha"}, {Registration::kDefinition, "second", "D1", "Beta"}},
     "Beta", "second", ""},
    {"reference then definition: each identifier map keeps its own first",
     {{Registration::kReference, "reference", "D1", "R"}, {Registration::kDefinition, "definition", "D1", "D"}},
     "D1", "reference", "definition"},
    {"same name twice: the first under the name",
     {{Registration::kDefinition, "first", "D1", "Part"}, {Registration::kReference, "second", "D2", "Part"}},
     "Part", "first", ""},
    {"identifier before name, also when the name was registered first",
     {{Registration::kDefinition, "named", "X", "D2"}, {Registration::kDefinition, "identified", "D2", "Y"}},
     "D2", "identified", "identified"},
    {"reference documents are not definitions",
     {{Registration::kReference, "reference", "D1", "R"}}, "D1", "reference", ""},
    {"nothing under the key", {{Registration::kDefinition, "first", "D1", "Alpha"}}, "D9", "", ""},
};

// Seven rows times two hash modes give fourteen tests; the result must not depend on the mode.
INSTANTIATE_TEST_SUITE_P(Maps, FirstWins,
                         ::testing::Combine(::testing::ValuesIn(kFirstWinsCases), ::testing::Bool()));

// The model takes ownership of each reference passed in, also of one that no lookup can find. A
// shadowed duplicate or an empty identifier must therefore still lead to exactly one delete.
TEST(RegistryReferences, FirstReferenceUnderAnIdentifierStaysAndAllAreDeletedOnce) {
  fakes::TakeLog();
  {
    TORVEBOMObject model;
    struct Named : TORVEBOMReferenceObject {
      explicit Named(const char* label) : m_label(label) {}
      ~Named() override { fakes::Log().push_back(std::string("reference ") + m_label); }
      std::string m_label;
    };
    auto add = [&model](const char* id, const char* label) {
      TORVEBOMReferenceObject* reference = new Named(label);
      TORVString text(id);
      reference->SetIdentifier(text);
      model.AddReference(reference);
      return reference;
    };
    TORVEBOMReferenceObject* first = add("R1", "first");
    add("R1", "duplicate");
    add("", "empty");
    TORVEBOMReferenceObject* twice = add("R2", "twice");
    model.AddReference(twice);  // the same pointer again: still one owner, one delete
    TORVEBOMReferenceObject* emptyTwice = add("", "empty twice");
    model.AddReference(emptyTwice);
    model.AddReference(nullptr);

    TORVEBOMReferenceObject* found = nullptr;
    TORVString key(u"R1");
    model.GetReference(key, found);
    EXPECT_EQ(found, first);
    key = TORVString(u"R2");
    model.GetReference(key, found);
    EXPECT_EQ(found, twice);

    // A lookup that finds nothing leaves the output as it was. Starting from a sentinel tells this
    // apart from a lookup that writes null.
    TORVEBOMReferenceObject sentinel;
    found = &sentinel;
    key = TORVString();
    model.GetReference(key, found);  // the empty identifier is never registered
    EXPECT_EQ(found, &sentinel);
    // Identifiers are compared with case: r1 does not find R1.
    key = TORVString(u"r1");
    model.GetReference(key, found);
    EXPECT_EQ(found, &sentinel);
    EXPECT_TRUE(fakes::Log().empty());
  }
  std::vector<std::string> log = fakes::TakeLog();
  std::sort(log.begin(), log.end());
  // Eight calls to AddReference gave five distinct objects, since two calls repeated a pointer and
  // one passed null. Five log entries mean that none was leaked or deleted twice.
  EXPECT_EQ(log, (std::vector<std::string>{"reference duplicate", "reference empty", "reference empty twice",
                                           "reference first", "reference twice"}));
}

class RegistryListing : public ::testing::TestWithParam<bool> {};

// A document is listed once if at least one map took it, and left out if all of its keys were
// already taken. The first D1/Beta fills the identifier and name maps, so the second one enters
// neither. The definition D1/Beta still enters the definition map, and D1/Gamma still enters the
// name map.
TEST_P(RegistryListing, ListsWhatWentIntoAMapInTheOrderItWasRegistered) {
  bool standard = TORVHashOption::GetUseStdHash();
  TORVHashOption::SetUseStdHash(GetParam());
  {
    Model model;
    TORVEBOMDocumentObjectHandle reference = model.ReferenceDocument("D1", "Beta");
    TORVEBOMDocumentObjectHandle inNoMap = model.ReferenceDocument("D1", "Beta");
    TORVEBOMDocumentObjectHandle definitionMapOnly = model.Definition("D1", "Beta");
    TORVEBOMDocumentObjectHandle nameMapOnly = model.Definition("D1", "Gamma");
    TORVEBOMDocumentObjectHandle nameless = model.Definition("D2", "");
    model.Registry().AddDefinitionDocument(nameless);  // once is enough
    // R2 goes in before R1, so the expected list tells registration order from sorted order. The
    // repeated R1 and the empty identifier add nothing to it.
    TORVEBOMReferenceObject* second = model.Reference("R2");
    TORVEBOMReferenceObject* first = model.Reference("R1");
    model.Reference("R1");
    model.Reference("");

    TORVDynamicArray<TORVEBOMDocumentObjectHandle> documents;
    ASSERT_TRUE(model.Registry().GetRegisteredDocuments(documents));
    std::vector<TORVEBOMDocumentObject*> listed;
    for (TORVEBOMDocumentObjectHandle& document : documents) listed.push_back(document);
    EXPECT_EQ(listed, (std::vector<TORVEBOMDocumentObject*>{reference, definitionMapOnly, nameMapOnly, nameless}));
    EXPECT_EQ(std::count(listed.begin(), listed.end(), static_cast<TORVEBOMDocumentObject*>(inNoMap)), 0);

    TORVDynamicArray<TORVEBOMReferenceObject*> references;
    ASSERT_TRUE(model.Registry().GetRegisteredReferences(references));
    EXPECT_EQ(std::vector<TORVEBOMReferenceObject*>(references.begin(), references.end()),
              (std::vector<TORVEBOMReferenceObject*>{second, first}));
  }
  TORVHashOption::SetUseStdHash(standard);
}

INSTANTIATE_TEST_SUITE_P(Modes, RegistryListing, ::testing::Bool());

class RegistryModes : public ::testing::TestWithParam<bool> {};

// With 200 entries in each map, a lookup must still find the right one among many, in both hash
// modes.
TEST_P(RegistryModes, ManyDocumentsAndReferencesAreAllKept) {
  bool standard = TORVHashOption::GetUseStdHash();
  TORVHashOption::SetUseStdHash(GetParam());
  MissingComponentsOption keepAll(true);
  {
    Model model;
    constexpr int kCount = 200;
    std::vector<TORVEBOMReferenceObject*> references;
    std::vector<TORVEBOMChildObjectHandle> children;
    for (int i = 0; i < kCount; ++i) {
      std::string id = "ID-" + std::to_string(i);
      model.Definition(id, "Name-" + std::to_string(i));
      references.push_back(model.Reference(id));
      // Even children link by identifier and odd ones by name. Child 3 links to Name-3 and must
      // still reach the document whose identifier is ID-3.
      children.push_back(Model::AddChild(model.Root(), i % 2 == 0 ? id : "Name-" + std::to_string(i)));
    }
    ASSERT_EQ(model.Resolve(), TORV_S_OK);
    for (int i = 0; i < kCount; ++i) {
      TORVEBOMDocumentObject* document = DocumentOf(children[static_cast<std::size_t>(i)]);
      ASSERT_NE(document, nullptr) << i;
      TORVString id;
      document->GetIdentifier(id);
      EXPECT_EQ(Ascii(id), "ID-" + std::to_string(i));
      TORVString key = Text("ID-" + std::to_string(i));
      TORVEBOMReferenceObject* found = nullptr;
      model.Registry().GetReference(key, found);
      EXPECT_EQ(found, references[static_cast<std::size_t>(i)]);
    }
  }
  TORVHashOption::SetUseStdHash(standard);
}

INSTANTIATE_TEST_SUITE_P(Modes, RegistryModes, ::testing::Bool());

TEST(RegistryLifetime, DestroyingReleasesEveryDocumentOnce) {
  fakes::TakeLog();
  {
    Model model;
    TORVEBOMDocumentObjectHandle definition =
        Model::NewDocument("D1", "Def", "", false, new fakes::Document("definition"));
    model.Registry().AddDefinitionDocument(definition);
    TORVEBOMDocumentObjectHandle reference = Model::NewDocument("D2", "Ref", "", false, new fakes::Document("reference"));
    reference->SetIssuedFrom(new TORVEBOMIssuedFromObject());
    model.Registry().AddReferenceDocument(reference);
    EXPECT_EQ(definition->GetReferenceCount(), 4u);  // three maps and this handle
    EXPECT_EQ(reference->GetReferenceCount(), 3u);
    // With the local handles gone the maps are the only holders, so the empty log shows that they
    // really own the documents, and the entries after Destroy come from the maps letting go.
    definition = TORVEBOMDocumentObjectHandle();
    reference = TORVEBOMDocumentObjectHandle();
    EXPECT_TRUE(fakes::Log().empty());
    model.Destroy();
    std::vector<std::string> log = fakes::TakeLog();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"document definition", "document reference"}));
  }
}

}  // namespace

// Independent documents loading different files on two threads at once give the same
// models as the same loads one after the other: each load owns its parser, driver and
// numeric locale override. The process runs under a decimal-comma locale meanwhile, so
// an override that leaked to the other thread, or ended early, would change numbers.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMReferenceObject.h"
#include "platform/base/TORVFile.h"
#include "registry/TORVEBOMObject.h"
#include "tests/support/TestFiles.h"

namespace threadtest {
namespace {

// The last byte of the reported size is taken as the terminating null and cut off: a size of 4
// gives 3 characters, and a size of 0 gives an empty text.
std::string Utf8(const TORVString& text) {
  std::size_t size = text.getConvertToUTF8Size();
  std::string bytes(size, '\0');
  text.convertToUTF8(&bytes[0], size);
  bytes.resize(size > 0 ? size - 1 : 0);
  return bytes;
}

// Every value of every node, in document order, one line per node.
std::string Describe(TORVEBOMObject* model) {
  if (model == nullptr) return "no model";
  TORVEBOMDocumentObjectHandle root;
  model->GetRootDocument(root);
  if (!root.IsValid()) return "no root document";
  TORVEBOMChildObjectHandle assembly;
  root->GetRootAssembly(assembly);
  std::string text;
  // Nodes still to be visited, each with its depth, which becomes the indent. The list is used as
  // a stack, so a deep tree costs no recursion.
  std::vector<std::pair<TORVEBOMChildObjectHandle, int>> open;
  if (assembly.IsValid()) open.emplace_back(assembly, 0);
  while (!open.empty()) {
    TORVEBOMChildObjectHandle child = open.back().first;
    int depth = open.back().second;
    open.pop_back();
    TORVString value;
    child->GetName(value);
    text += std::string(static_cast<std::size_t>(depth), ' ') + Utf8(value);
    child->GetRefLinkId(value);
    text += " link=" + Utf8(value);
    double numbers[12];
    child->GetTransform(numbers);
    char buffer[64];
    // The %a form shows the value exactly, so two loads that differ in the last bit of a number
    // give different texts.
    for (double number : numbers) {
      std::snprintf(buffer, sizeof(buffer), " %a", number);  // hexadecimal: no locale in it
      text += buffer;
    }
    // Set beforehand because the loop below prints all four numbers even when GetColor answers
    // false.
    double colour[4] = {0, 0, 0, 0};
    text += child->GetColor(colour) ? " colour" : " -";
    for (double number : colour) {
      std::snprintf(buffer, sizeof(buffer), " %a", number);
      text += buffer;
    }
    text += " layer=" + std::to_string(child->GetLayer()) + (child->GetVisible() ? " visible" : " hidden") +
            (child->GetSuppressed() ? " suppressed" : "");
    TORVEBOMDocumentObjectHandle document;
    child->GetDocument(document);
    if (document.IsValid()) {
      document->GetFilePath(value);
      text += " file=" + Utf8(value);
    }
    TORVEBOMReferenceObject* reference = nullptr;
    child->GetReference(reference);
    if (reference != nullptr) {
      reference->GetName(value);
      text += " reference=" + Utf8(value);
    }
    text += "\n";
    int count = 0;
    child->GetChildCount(count);
    // Pushed from last to first, so that the first child is popped next and the lines come out in
    // document order, a parent before its children.
    for (int i = count - 1; i >= 0; --i) {
      TORVEBOMChildObjectHandle next;
      child->GetChild(i, next);
      open.emplace_back(next, depth + 1);
    }
  }
  return text;
}

// Loads one file into a document of its own and answers the text of its model; result takes what
// DoLoad returns, 0 being what the test expects. The reference raised at the start is held until
// Describe is done, because the model is obtained from the document. Nothing of the document is
// kept by the caller, so texts of different loads can be compared freely.
std::string Load(const std::string& path, std::uint32_t& result) {
  TORVDocument* created = nullptr;
  TORVEBOMReaderCreateDocument(&created);
  auto* document = static_cast<TORVEBOMDocument*>(created);
  document->RaiseReference();
  document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(TORVString(path.c_str())))));
  document->DoLoadHeader();
  result = document->DoLoad();
  TORVEBOMObject* model = nullptr;
  document->GetEBOMObject(model);
  std::string text = Describe(model);
  document->LowerReference();
  return text;
}

// A second file unlike the fixture: many children with fractional positions.
std::string WriteNumbersFile(const std::string& folder) {
  std::string path = folder + "/numbers.xml";
  std::FILE* file = std::fopen(path.c_str(), "w");
  std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<E-BOM Version=\"0.2\">\n<Document Name=\"Numbers\" "
             "Identifier=\"numbers.asm\" FilePath=\"numbers.asm\" Type=\"Assembly\">\n<Exposition><Structure>\n"
             "<Root Name=\"Numbers\" Identifier=\"Numbers\" Unit=\"METER\">\n",
             file);
  // The fractions are spelled out around whole numbers, so no locale can put a comma into the
  // file: i = 3 gives T1 3.125 and T2 -3.0625. The colour product is unsigned and wraps, and the
  // mask keeps 24 bits: i = 1 gives #3779B1. Layers run from 0 to 8.
  for (int i = 0; i < 4000; ++i)
    std::fprintf(file,
                 "<Child Name=\"N.%d\" Color=\"#%06X\" Layer=\"%d\"><Position><V1>0.5</V1><V5>-1.25</V5>"
                 "<V9>1e-3</V9><T1>%d.125</T1><T2>-%d.0625</T2><T3>3.75e2</T3></Position><RefLink Id=\"N\"/></Child>\n",
                 i, (i * 2654435761u) & 0xFFFFFFu, i % 9, i, i);
  std::fputs("</Root>\n</Structure></Exposition>\n</Document>\n</E-BOM>\n", file);
  std::fclose(file);
  return path;
}

// Switches the process to a German locale, whose decimal sign is a comma, and puts the earlier
// locale back when it goes out of scope. setlocale acts on the whole process, so the object has to
// be made before the threads start and outlive them.
class CommaLocale {
 public:
  CommaLocale() {
    // With a null name setlocale only asks. The answer is copied because a later setlocale call
    // may overwrite it.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    m_previous = previous != nullptr ? previous : "C";
    // Systems spell the encoding differently; the first name accepted wins, and if neither is
    // installed the locale stays as it was.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
      if (std::setlocale(LC_ALL, name) != nullptr) {
        m_active = true;
        break;
      }
  }
  ~CommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
  bool Active() const { return m_active; }

 private:
  std::string m_previous;
  bool m_active = false;
};

// Loads each file alone to get a reference text, then loads both at once in four rounds and
// compares every text with its reference.
TEST(ParallelLoad, TwoDocumentsOnTwoThreadsGiveTheModelsOfSequentialLoads) {
  torvtest::ScratchFolder scratch("torvebom-threads");
  ASSERT_FALSE(scratch.Path().empty());
  const std::string folder = scratch.Path();
  const std::string first = std::string(TORVEBOM_TEST_DATA) + "/reader/complete_model.xml";
  const std::string second = WriteNumbersFile(folder);
  CommaLocale comma;
  // A missing locale does not skip the test: the parallel loads are still compared, just without
  // the comma.
  if (!comma.Active()) std::printf("no decimal-comma locale here; the loads run under the C locale\n");

  std::uint32_t firstResult = 1, secondResult = 1;
  const std::string firstAlone = Load(first, firstResult);
  const std::string secondAlone = Load(second, secondResult);
  ASSERT_EQ(firstResult, 0u);
  ASSERT_EQ(secondResult, 0u);
  // The name of the last child shows that the file was read to its end. Without such a check, two
  // failed loads could agree on a text like "no model" and pass.
  ASSERT_NE(secondAlone.find("N.3999"), std::string::npos);
  // 0.5 is 1 times 2 to the power -1, printed as 0x1p-1. A parse that stopped at the point would
  // have given 0.
  ASSERT_NE(secondAlone.find(" 0x1p-1 "), std::string::npos);  // 0.5 read with its point

  for (int round = 0; round < 4; ++round) {
    std::string firstTogether, secondTogether;
    std::uint32_t a = 1, b = 1;
    // Each thread writes only its own string and result, and these are read after both joins, so
    // no lock is needed.
    std::thread one([&] { firstTogether = Load(first, a); });
    std::thread two([&] { secondTogether = Load(second, b); });
    one.join();
    two.join();
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(firstTogether, firstAlone) << "round " << round;
    EXPECT_EQ(secondTogether, secondAlone) << "round " << round;
  }
}

}  // namespace
}  // namespace threadtest

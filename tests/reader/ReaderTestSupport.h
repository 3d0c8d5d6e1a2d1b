/*
 * Parses a test file and walks the resulting model without a null check at each step. ParseFile
 * fills a ParseOutcome, whose model goes to RootAssembly; the handle from there feeds ChildAt,
 * ChildCount and NameOf. An empty handle passes through all of these, so a failed parse ends as an
 * invalid handle, a count of 0 or an empty name. Ebom supplies the XML text for files that need
 * only a few elements of their own.
 */
#pragma once
// Temporary files, message capture and model access shared by the reader tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "platform/base/TORVFilePath.h"
#include "platform/base/TORVMessages.h"
#include "platform/base/TORVString.h"
#include "reader/TORVEBOMParser.h"
#include "registry/TORVEBOMObject.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/TestFiles.h"

namespace readertest {

using TempDir = torvtest::ScratchFolder;
using torvtest::MessageCapture;
// One message: its channel and its text.
using Captured = std::pair<TORVMessageKind, std::string>;

inline TORVString Text(const char* utf8) { return TORVString(utf8); }
inline std::string Utf8(const TORVString& text) { return text.toUTF8(); }

// Parses a file with a fresh parser; the model belongs to the caller.
struct ParseOutcome {
  TORVResult result;
  TORVEBOMObject* model = nullptr;
  TORVUnit unit = TORV_UNIT_NONE;
  // The outcome owns the model, so pass it by reference: a copy would delete the same model a
  // second time.
  ~ParseOutcome() { delete model; }
};

inline void ParseFile(const std::string& file, ParseOutcome& outcome) {
  // The parser ends with this function while the model lives on in the outcome, so the unit has to
  // be fetched here.
  TORVEBOMParser parser;
  TORVFilePath path{TORVString(file.c_str())};
  outcome.result = parser.Parse(path, outcome.model);
  outcome.unit = parser.GetFileUnit();
}

inline TORVEBOMChildObjectHandle RootAssembly(TORVEBOMObject* model) {
  TORVEBOMDocumentObjectHandle root;
  TORVEBOMChildObjectHandle assembly;
  if (model == nullptr) return assembly;
  model->GetRootDocument(root);
  if (root.IsValid()) root->GetRootAssembly(assembly);
  return assembly;
}

inline TORVEBOMChildObjectHandle ChildAt(TORVEBOMChildObjectHandle parent, int index) {
  TORVEBOMChildObjectHandle child;
  if (parent.IsValid()) parent->GetChild(index, child);
  return child;
}

inline int ChildCount(TORVEBOMChildObjectHandle parent) {
  int count = 0;
  if (parent.IsValid()) parent->GetChildCount(count);
  return count;
}

inline std::string NameOf(TORVEBOMChildObjectHandle child) {
  TORVString name;
  if (child.IsValid()) child->GetName(name);
  return name.toUTF8();
}

// A file of the writer's shape around the given Structure content and trailer.
inline std::string Ebom(const std::string& rootContent, const std::string& trailer = std::string(),
                        const std::string& rootAttributes = " Name=\"Asm\" Identifier=\"Asm\" Unit=\"MILLIMETER\"") {
  // The texts are joined as they are, without escaping. The root attributes therefore start with a
  // blank, the content lands inside Root, and the trailer follows the root Document, where further
  // Document elements can stand.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<E-BOM Version=\"0.2\">\n"
         "<Document Name=\"Asm\" Identifier=\"asm\" FilePath=\"asm.asm\" Type=\"Assembly\">\n"
         "<Exposition Version=\"0.2\">\n<Structure>\n<Root" + rootAttributes + ">\n" + rootContent +
         "</Root>\n</Structure>\n</Exposition>\n</Document>\n" + trailer + "</E-BOM>\n";
}

}  // namespace readertest

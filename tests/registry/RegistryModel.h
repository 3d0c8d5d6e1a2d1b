/*
 * Assembles small registry models by hand and reads the results back. The constructor of Model
 * wires a root document and a root assembly into a new registry object; a test then adds
 * documents, references and children, and calls Resolve or the registry itself. Documents and
 * children travel as handles, references as raw pointers. The free functions at the end turn the
 * getters with out-parameters into plain return values, so that expectations fit on one line.
 */
#pragma once
// Small models built in code for the registry tests, a scratch folder for real
// files, and a guard for the process-wide option that the link pass reads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ModelFakes.h"
#include "frame/TORVEBOMOptionDoc.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMIssuedFromObject.h"
#include "model/TORVEBOMReferenceObject.h"
#include "model/TORVEBOMRepObject.h"
#include "registry/TORVEBOMObject.h"
#include "tests/support/MissingComponentsOption.h"
#include "tests/support/TestFiles.h"

namespace registry_test {

inline TORVString Text(const std::string& text) { return TORVString(text.c_str()); }

inline std::string Ascii(const TORVString& text) { return text.toUTF8(); }

using torvtest::MissingComponentsOption;
using torvtest::ScratchFolder;

// A model with a root document whose root assembly is `Root()`.
class Model {
 public:
  Model() : m_model(new TORVEBOMObject()) {
    m_rootDocument = TORVEBOMDocumentObjectHandle(new TORVEBOMDocumentObject());
    TORVString id(u"ROOT-DOC");
    m_rootDocument->SetIdentifier(id);
    m_rootAssembly = TORVEBOMChildObjectHandle(new TORVEBOMChildObject());
    // The assembly is attached to the document before the document goes to the registry, so the
    // registry receives a root that is already complete.
    m_rootDocument->SetRootAssembly(m_rootAssembly);
    m_model->SetRootDocument(m_rootDocument);
  }

  TORVEBOMObject& Registry() { return *m_model; }
  TORVEBOMChildObjectHandle& Root() { return m_rootAssembly; }
  TORVEBOMDocumentObjectHandle& RootDocument() { return m_rootDocument; }
  // Ends the registry early while the root document and root assembly handles of this object still
  // hold theirs. Registry() and the methods that add or resolve dereference m_model, so none of
  // them may be called afterwards.
  void Destroy() { m_model.reset(); }

  static TORVEBOMDocumentObjectHandle NewDocument(const std::string& id, const std::string& name,
                                                  const std::string& filePath = "", bool missing = false,
                                                  TORVEBOMDocumentObject* object = nullptr) {
    // A caller may pass its own object, for instance one of a derived class; otherwise a plain
    // document is made. The document is not added to a registry here.
    TORVEBOMDocumentObjectHandle document(object != nullptr ? object : new TORVEBOMDocumentObject());
    TORVString text = Text(id);
    document->SetIdentifier(text);
    text = Text(name);
    document->SetName(text);
    text = Text(filePath);
    document->SetFilePath(text);
    // The missing flag is stored as the text "True" or "False", not as a bool.
    text = TORVString(missing ? u"True" : u"False");
    document->SetFilePathMissing(text);
    return document;
  }

  TORVEBOMDocumentObjectHandle Definition(const std::string& id, const std::string& name,
                                          const std::string& filePath = "", bool missing = false) {
    TORVEBOMDocumentObjectHandle document = NewDocument(id, name, filePath, missing);
    m_model->AddDefinitionDocument(document);
    return document;
  }

  TORVEBOMDocumentObjectHandle ReferenceDocument(const std::string& id, const std::string& name,
                                                 const std::string& filePath = "", bool missing = false) {
    TORVEBOMDocumentObjectHandle document = NewDocument(id, name, filePath, missing);
    // The issued-from object is set before the document is added; it and the call to
    // AddReferenceDocument are what set this apart from Definition.
    document->SetIssuedFrom(new TORVEBOMIssuedFromObject());
    m_model->AddReferenceDocument(document);
    return document;
  }

  TORVEBOMReferenceObject* Reference(const std::string& id, TORVEBOMReferenceObject* object = nullptr) {
    TORVEBOMReferenceObject* reference = object != nullptr ? object : new TORVEBOMReferenceObject();
    TORVString text = Text(id);
    reference->SetIdentifier(text);
    // The result of adding is not looked at, so the pointer comes back even for an empty or
    // repeated id, which tests use on purpose.
    m_model->AddReference(reference);
    return reference;
  }

  static TORVEBOMChildObjectHandle AddChild(TORVEBOMChildObjectHandle& parent, const std::string& refLink,
                                            TORVEBOMChildObject* object = nullptr) {
    TORVEBOMChildObjectHandle child(object != nullptr ? object : new TORVEBOMChildObject());
    TORVString text = Text(refLink);
    child->SetRefLinkId(text);
    parent->AddChild(child);
    return child;
  }

  TORVResult Resolve(const std::string& eBomFile = "/nonexistent/model.xml") {
    TORVFilePath path(Text(eBomFile), false);
    return m_model->ResolveRefLinks(path);
  }

 private:
  // Declared first and therefore destroyed last, after the two handles below have let go.
  std::unique_ptr<TORVEBOMObject> m_model;
  TORVEBOMDocumentObjectHandle m_rootDocument;
  TORVEBOMChildObjectHandle m_rootAssembly;
};

inline int ChildCount(TORVEBOMChildObjectHandle& parent) {
  // Starting at -1 keeps a getter that wrote nothing apart from a parent with no children, which
  // gives 0.
  int count = -1;
  parent->GetChildCount(count);
  return count;
}

inline TORVEBOMChildObjectHandle ChildAt(TORVEBOMChildObjectHandle& parent, int index) {
  TORVEBOMChildObjectHandle out;
  parent->GetChild(index, out);
  return out;
}

inline TORVEBOMReferenceObject* ReferenceOf(TORVEBOMChildObjectHandle& child) {
  TORVEBOMReferenceObject* out = nullptr;
  child->GetReference(out);
  return out;
}

inline TORVEBOMDocumentObject* DocumentOf(TORVEBOMChildObjectHandle& child) {
  TORVEBOMDocumentObjectHandle out;
  child->GetDocument(out);
  // The local handle ends here and the raw pointer owns nothing, so use it only while the model
  // still holds the document.
  return out;
}

inline TORVEBOMDocumentObject* SourceOf(TORVEBOMChildObjectHandle& child) {
  TORVEBOMDocumentObjectHandle out;
  child->GetSourceDocument(out);
  return out;
}

inline TORVEBOMChildObject* DefinitionOf(TORVEBOMReferenceObject* reference) {
  TORVEBOMChildObjectHandle out;
  reference->GetDefinitionChild(out);
  return out;
}

inline TORVEBOMDocumentObject* SourceOf(TORVEBOMReferenceObject* reference) {
  TORVEBOMDocumentObjectHandle out;
  reference->GetSourceDocument(out);
  return out;
}

}  // namespace registry_test

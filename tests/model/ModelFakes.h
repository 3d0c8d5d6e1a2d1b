/*
 * The fakes derive from the model classes, keep a label and, when destroyed, append a kind word
 * and that label to the vector behind Log(). A test calls TakeLog() before building objects, to
 * drop entries left by earlier tests, and again after destruction to compare. The destructors are
 * overrides, so deleting through a base pointer is logged as well.
 */
#pragma once
// Counting stand-ins for the owned objects of the model: each records its
// destruction in one log, so tests can check order and exactly-once deletion.
#include <string>
#include <vector>

#include "model/TORVEBOMAttributeObject.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocLinkObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMIssuedFromObject.h"
#include "model/TORVEBOMRepObject.h"
#include "model/TORVEBOMUserDefinedAttributesObject.h"
#include "platform/base/TORVProperty.h"

namespace fakes {

// A local static of an inline function is one object for the whole program, so the test files
// share this vector.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

inline TORVString Text(const char* ascii) { return TORVString(ascii); }

class PropertySet : public TORVEBOMUserDefinedAttributesObject {
 public:
  explicit PropertySet(const char* label) : TORVEBOMUserDefinedAttributesObject(Name(label)), m_label(label) {}
  ~PropertySet() override { Log().push_back("set " + m_label); }

 private:
  // Static because it runs before the members exist. The static string outlives the call, so the
  // base constructor gets an lvalue; the next call overwrites it.
  static TORVString& Name(const char* label) {
    static TORVString name;
    name = TORVString(label);
    return name;
  }
  std::string m_label;
};

class Property : public TORVProperty {
 public:
  Property(const char* name, const char* value) : TORVProperty(TORVString(name), 1, TORVString(value)), m_label(name) {}
  ~Property() override { Log().push_back("property " + m_label); }

 private:
  std::string m_label;
};

class IssuedFrom : public TORVEBOMIssuedFromObject {
 public:
  explicit IssuedFrom(const char* label) : m_label(label) {}
  ~IssuedFrom() override { Log().push_back("issued " + m_label); }

 private:
  std::string m_label;
};

class Attribute : public TORVEBOMAttributeObject {
 public:
  explicit Attribute(const char* label) : m_label(label) {}
  ~Attribute() override { Log().push_back("attribute " + m_label); }

 private:
  std::string m_label;
};

class DocLink : public TORVEBOMDocLinkObject {
 public:
  explicit DocLink(const char* label) : m_label(label) {}
  ~DocLink() override { Log().push_back("doclink " + m_label); }

 private:
  std::string m_label;
};

class Rep : public TORVEBOMRepObject {
 public:
  // The kind becomes the rep's name, by which AddRep picks a slot; the label appears just in the
  // log.
  Rep(const char* kind, const char* label) : m_label(label) {
    TORVString name(kind);
    SetName(name);
  }
  ~Rep() override { Log().push_back("rep " + m_label); }

 private:
  std::string m_label;
};

class Child : public TORVEBOMChildObject {
 public:
  explicit Child(const char* label) : m_label(label) {}
  ~Child() override { Log().push_back("child " + m_label); }

 private:
  std::string m_label;
};

class Document : public TORVEBOMDocumentObject {
 public:
  explicit Document(const char* label) : m_label(label) {}
  ~Document() override { Log().push_back("document " + m_label); }

 private:
  std::string m_label;
};

// Takes the log and empties it.
inline std::vector<std::string> TakeLog() {
  // Swapping with an empty vector hands over the entries and leaves the shared log empty in one
  // step.
  std::vector<std::string> taken;
  taken.swap(Log());
  return taken;
}

}  // namespace fakes

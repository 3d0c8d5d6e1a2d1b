#pragma once
// One table of names that try to break out of the output they are written to, and a
// file whose instances and documents carry them.
#include <string>
#include <vector>

#include "tests/host/HostTestSupport.h"

namespace hosttest {

struct HostileName {
  const char* what;
  std::string name;
};

inline const std::vector<HostileName>& HostileNames() {
  static const std::vector<HostileName> names = {
      {"script end", "</script><script>alert(1)</script>"},
      {"comment start", "<!-- x"},
      {"element", "<img src=x onerror=alert(2)>"},
      {"line separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xC2\x85" "d"},
      {"formula", "=cmd|' /C calc'!A0"},
      {"at formula", "@SUM(1)"},
      {"plus formula", "+1+1"},
      {"minus formula", "-2+3"},
      {"leading tab", "\t=1+1"},
      {"leading cr", "\r=1+1"},
      {"bidi override", "txt.\xE2\x80\xAE" "exe"},
      {"quote and backslash", "a\"b\\c/d"},
      {"megabyte", std::string(1 << 20, 'M')},
  };
  return names;
}

// The text as an XML attribute value.
inline std::string XmlAttribute(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\r': out += "&#13;"; break;
      case '\n': out += "&#10;"; break;
      default: out += c;
    }
  }
  return out;
}

// A root with one instance per hostile name (its name, identifier and its document's
// name all the hostile text), each document with a file beside it.
inline std::string HostileNamesFile(const ScratchFolder& scratch, const std::string& fileName = "hostile.xml") {
  std::string text = "<E-BOM>\n<Document Name=\"Top\" Identifier=\"top\" FilePath=\"top.asm\">\n<Structure>\n"
                     "<Root Name=\"Top\" Identifier=\"Top\" Unit=\"MILLIMETER\">\n";
  std::string documents;
  int i = 0;
  for (const HostileName& hostile : HostileNames()) {
    const std::string name = XmlAttribute(hostile.name);
    const std::string id = "D" + std::to_string(i);
    text += "<Child Name=\"" + name + "\" Identifier=\"" + name + "\"><RefLink Id=\"" + id + "\"/></Child>\n";
    documents += "<Document Name=\"" + name + "\" Identifier=\"" + id + "\" FilePath=\"p" + std::to_string(i) +
                 ".prt\"/>\n";
    scratch.Write("p" + std::to_string(i) + ".prt", "part\n");
    ++i;
  }
  text += "</Root>\n</Structure>\n</Document>\n" + documents + "</E-BOM>\n";
  scratch.Write("top.asm", "top\n");
  return scratch.Write(fileName, text);
}

}  // namespace hosttest

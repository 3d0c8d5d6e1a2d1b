// anchor-expat-struct: the hand-written reader anchor. A minimal expat reader that
// keeps a small record per Child (name, identifier, RefLink, the twelve numbers of its
// Position) in one vector, with an explicit stack of open children.
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchInputFile.h"

namespace {
const char kProgram[] = "anchor-expat-struct";

// Position numbers that the file does not give stay 0, and missing attributes become empty
// strings.
struct ChildRecord {
  std::string name;
  std::string identifier;
  std::string refLink;
  double transform[12] = {};
};

// The open stack holds indexes into children, not pointers, because adding a record can move the
// whole vector. Its last entry is the innermost open Child.
struct Reader {
  std::vector<ChildRecord> children;
  std::vector<std::size_t> open;
  int index = -1;  // the V or T element being read, -1 outside one
  std::string text;
};

// Expat passes names and values alternately, ended by a null pointer, hence the step of two. A
// missing attribute gives "", so the result can be assigned to a std::string directly.
const char* Find(const XML_Char** attributes, const char* name) {
  for (; *attributes != nullptr; attributes += 2)
    if (std::strcmp(attributes[0], name) == 0) return attributes[1];
  return "";
}

// V1..V9 give 0..8, T1..T3 give 9..11, anything else -1.
int PositionIndex(const XML_Char* name) {
  // The tests run left to right and stop at the terminating zero, so a name as short as "V" is
  // never read past its end.
  if ((name[0] != 'V' && name[0] != 'T') || name[1] < '1' || name[1] > '9' || name[2] != '\0') return -1;
  int k = name[1] - '1';
  if (name[0] == 'V') return k;
  // T2 has k = 1 and gives 10; T4 has k = 3 and is refused.
  return k < 3 ? 9 + k : -1;
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  Reader& reader = *static_cast<Reader*>(data);
  if (std::strcmp(name, "Child") == 0) {
    reader.children.emplace_back();
    ChildRecord& child = reader.children.back();
    child.name = Find(attributes, "Name");
    child.identifier = Find(attributes, "Identifier");
    reader.open.push_back(reader.children.size() - 1);
  } else if (std::strcmp(name, "RefLink") == 0) {
    // The link goes to the innermost open Child; a RefLink outside any Child is ignored.
    if (!reader.open.empty()) reader.children[reader.open.back()].refLink = Find(attributes, "Id");
  } else if (!reader.open.empty()) {
    // Elements other than V and T set the index to -1, so their text is not collected.
    reader.index = PositionIndex(name);
    reader.text.clear();
  }
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  Reader& reader = *static_cast<Reader*>(data);
  if (reader.index >= 0) {
    // The stack cannot be empty here: index is set only while a Child is open, and nothing is
    // popped until it is back at -1. strtod() skips the padding blanks before a number.
    reader.children[reader.open.back()].transform[reader.index] = std::strtod(reader.text.c_str(), nullptr);
    reader.index = -1;
  } else if (std::strcmp(name, "Child") == 0 && !reader.open.empty()) {
    reader.open.pop_back();
  }
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  Reader& reader = *static_cast<Reader*>(data);
  // Expat may deliver one run of text in several calls, so the pieces are joined and converted
  // only at the end tag.
  if (reader.index >= 0) reader.text.append(text, static_cast<std::size_t>(length));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", kProgram);
    return 2;
  }
  BenchInputFile file(argv[1], kProgram);
  if (!file.Ok()) return 1;
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) return 1;
  Reader reader;
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  bool ok = true;
  while (ok) {
    void* block = XML_GetBuffer(parser, static_cast<int>(kBenchBlockSize));
    // Without a buffer the read is skipped, and the test below handles both failures in one place.
    std::size_t got = block != nullptr ? file.Read(block, kBenchBlockSize) : 0;
    if (block == nullptr || !file.Ok()) {
      ok = false;
      break;
    }
    if (XML_ParseBuffer(parser, static_cast<int>(got), got == 0) != XML_STATUS_OK) {
      std::fprintf(stderr, "%s: %s:%lu:%lu: %s\n", kProgram, argv[1], XML_GetCurrentLineNumber(parser),
                   XML_GetCurrentColumnNumber(parser), XML_ErrorString(XML_GetErrorCode(parser)));
      ok = false;
    }
    if (got == 0) break;
  }
  XML_ParserFree(parser);
  if (!ok) return 1;
  // The sum takes in all twelve numbers of every record, so a value that was lost or misread will
  // normally show in the checksum.
  double sum = 0;
  std::size_t linked = 0;
  for (const ChildRecord& child : reader.children) {
    for (double value : child.transform) sum += value;
    if (!child.refLink.empty()) ++linked;
  }
  std::printf("%s children=%zu linked=%zu checksum=%.6f\n", kProgram, reader.children.size(), linked, sum);
  return 0;
}

// anchor-pugixml: loads the whole file into a pugixml document and walks every node
// (without recursion, as deep files need), counting elements and attributes.
#include <pugixml.hpp>

#include <cstdio>

namespace {
const char kProgram[] = "anchor-pugixml";
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", kProgram);
    return 2;
  }
  pugi::xml_document document;
  pugi::xml_parse_result result = document.load_file(argv[1]);
  if (!result) {
    std::fprintf(stderr, "%s: %s: offset %lld: %s\n", kProgram, argv[1], static_cast<long long>(result.offset),
                 result.description());
    return 1;
  }
  unsigned long long elements = 0, attributes = 0;
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      ++elements;
      for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        ++attributes;
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  std::printf("%s elements=%llu attributes=%llu\n", kProgram, elements, attributes);
  return 0;
}

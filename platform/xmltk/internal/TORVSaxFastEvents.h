#pragma once
// What the fast scanner hands over as it reads a file: the handler's calls in the
// scanner's own terms. Texts are UTF-8 in whole characters, as the handler is to see
// them (references replaced, line ends and the white space of attribute values
// normalised), valid during the call only.
#include <cstddef>

namespace torvsax {

struct FastAttribute {
  const char* name;
  std::size_t nameSize;
  const char* value;
  std::size_t valueSize;
};

class FastEvents {
 public:
  // On: read on. Stop: the parse stops (StopReason says why). GiveUp: the road gives
  // the file up, to be read another way.
  enum class Go { On, Stop, GiveUp };

  virtual ~FastEvents() = default;
  virtual Go StartDocument() = 0;
  virtual Go EndDocument(int line) = 0;
  // A piece of a text run; `last` ends the run, whose call carries `line`, the line of
  // the markup after it.
  virtual Go Text(const char* text, std::size_t size, bool last, int line) = 0;
  virtual Go StartElement(int line, const char* name, std::size_t nameSize, const FastAttribute* attributes,
                          std::size_t count) = 0;
  virtual Go EndElement(int line, const char* name, std::size_t nameSize) = 0;
  virtual Go Comment(int line, const char* text, std::size_t size) = 0;
  virtual const char* StopReason() const = 0;
};

}  // namespace torvsax

#pragma once
// The fast road's events as handler calls on the calling thread: the texts decoded
// into TORVStrings kept from call to call, the attribute map filled in the order of the
// tag, the driver's line set for each call, and a handler that throws turned into a
// stop as on expat's road.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/TORVHashMap.h"
#include "platform/base/TORVString.h"
#include "platform/xmltk/TORVAbstractSAXHandler.h"
#include "platform/xmltk/internal/TORVSaxFastEvents.h"

namespace torvsax {

class HeldMessages;

class HandlerCalls : public FastEvents {
 public:
  // `line` is where the driver reads the line of the call being made. With `held`, the
  // calls give the file up once more messages are held back than it holds.
  HandlerCalls(TORVAbstractSAXHandler& handler, int& line, const HeldMessages* held = nullptr);

  Go StartDocument() override;
  Go EndDocument(int line) override;
  Go Text(const char* text, std::size_t size, bool last, int line) override;
  Go StartElement(int line, const char* name, std::size_t nameSize, const FastAttribute* attributes,
                  std::size_t count) override;
  Go EndElement(int line, const char* name, std::size_t nameSize) override;
  Go Comment(int line, const char* text, std::size_t size) override;
  const char* StopReason() const override { return m_stopReason; }

 private:
  template <class Fn>
  Go Call(int line, Fn&& fn);
  const TORVString& Name(const char* bytes, std::size_t size);

  struct CachedName {
    std::string bytes;
    TORVString text;
  };

  TORVAbstractSAXHandler& m_handler;
  int& m_line;
  const HeldMessages* m_held;
  std::vector<CachedName> m_names;
  TORVString m_text;
  TORVString m_piece;
  bool m_hasText = false;  // m_text holds the first pieces of a text run
  TORVHashMap<TORVString> m_attributes{12, false};
  const char* m_stopReason = "";
};

}  // namespace torvsax

#include "host/html/HtmlBomData.h"

#include "host/html/HtmlJsonWriter.h"

namespace ebomhost {

// The quantity engine is not part of this build yet: the page says it has no tables.
void HtmlBomData::WriteMember(const TORVEBOMAssemblyTree&, const HostOptions&, HtmlJsonWriter& json) {
  json.Key("bom");
  json.Null();
}

}  // namespace ebomhost

#include "frame/internal/TORVEBOMRepTypes.h"

// Built when the library is loaded and kept until it is unloaded.
static const TORVRepType g_assembly(TORVString(u"Assembly"));
static const TORVRepType g_header(TORVString(u"Header"));

const TORVRepType& TORVEBOMAssemblyRepType() { return g_assembly; }
const TORVRepType& TORVEBOMHeaderRepType() { return g_header; }

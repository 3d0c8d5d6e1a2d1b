#pragma once
#include "platform/calyx/TORVRepType.h"

// The representation types of E-BOM documents, built once: "Assembly" (imported and
// preferably exported) and "Header" (exported only). Internal to the library.
const TORVRepType& TORVEBOMAssemblyRepType();
const TORVRepType& TORVEBOMHeaderRepType();

#pragma once
#include <cstdint>

#include "TORVEBOMExport.h"

class TORVDocument;

// The library's entry points for the framework. Results are TORVResult codes.
extern "C" {
// Registers the library's internal option; 0.
TORVEBOM_EXPORT std::uint32_t TORVEBOMInitialize();
// Removes it again once every Initialize is matched; 0.
TORVEBOM_EXPORT std::uint32_t TORVEBOMFinalize();
// A new reading document in *out (count 0: the caller takes it into a handle).
// 0x1000001 when out is null or no memory is left (*out then null).
TORVEBOM_EXPORT std::uint32_t TORVEBOMReaderCreateDocument(TORVDocument** out);
// A new writing document, as the reader factory.
TORVEBOM_EXPORT std::uint32_t TORVEBOMWriterCreateDocument(TORVDocument** out);
}

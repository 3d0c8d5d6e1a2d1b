/*
 * Anchors the class's vtable and type information, used by LoadAs's dynamic_cast, here.
 */
#include "platform/calyx/TORVImportRepresentation.h"

TORVImportRepresentation::~TORVImportRepresentation() = default;

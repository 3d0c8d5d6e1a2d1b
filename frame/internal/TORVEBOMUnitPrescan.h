#pragma once
#include "platform/base/TORVFilePath.h"
#include "platform/base/TORVUnitValue.h"

// The warning event of a file that names no unit, from the prescan and from the load.
constexpr const char* kTORVEBOMNoUnitWarning =
    "XML file does not contain unit information, assuming unit as MILLIMETER";

// The unit of an E-BOM file found by a plain text scan, without parsing: the first
// double-quoted value after "Unit=" on the first line read that contains "Root"
// (lines read in pieces of at most 2499 bytes). Answers millimetre, after firing the
// warning event, when the file cannot be read, is no regular file (a device, a FIFO)
// or names no recognised unit there. Internal to the library.
TORVUnit TORVEBOMScanFileUnit(const TORVFilePath& path);

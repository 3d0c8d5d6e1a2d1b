#pragma once
// Temporary files, message capture and document set-up shared by the frame tests.
#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "frame/TORVEBOMOptionDoc.h"
#include "tests/support/DocumentHolder.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/MissingComponentsOption.h"
#include "tests/support/TestFiles.h"

namespace frametest {

using TempDir = torvtest::ScratchFolder;
using torvtest::MessageCapture;
using torvtest::DocumentHolder;
using torvtest::MissingComponentsOption;

}  // namespace frametest

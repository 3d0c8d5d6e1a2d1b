#pragma once
#include "platform/base/TORVString.h"

class TORVDocument;

// What the probe plug-in's representations write into the context they are run with,
// so that a test sees what its factory received.
struct ProbeRecord {
  const char* kind = "";
  TORVDocument* document = nullptr;
  TORVString typeName;
  bool flag = false;
};

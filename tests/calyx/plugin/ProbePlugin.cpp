/*
 * Builds a plug-in of exported factory functions: two hand back a working representation, the
 * others refuse, report success without an object, or fail with one. A factory that creates
 * something copies its arguments into a Received, and running the representation writes that copy
 * into the ProbeRecord passed as context, so a test can compare what it sent with what arrived. A
 * counter shared by both representation classes shows whether what was created was also destroyed.
 */
#include "tests/calyx/plugin/ProbePlugin.h"

#include <cstdint>

#include "platform/calyx/TORVExportRepresentation.h"
#include "platform/calyx/TORVImportRepresentation.h"
#include "platform/calyx/TORVRepType.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int g_live = 0;

// Counts the representations alive.
struct LiveCount {
  LiveCount() { ++g_live; }
  // The copy must count itself too: an implicit copy constructor would skip the increment while
  // the copy's destructor still decrements, and the count would fall too low.
  LiveCount(const LiveCount&) { ++g_live; }
  ~LiveCount() { --g_live; }
};

struct Received {
  void WriteTo(void* context, const char* kind) const {
    // The cast checks nothing, so whoever runs the representation must pass a ProbeRecord as
    // context.
    auto* record = static_cast<ProbeRecord*>(context);
    record->kind = kind;
    record->document = document;
    record->typeName = type.GetName();
    record->flag = flag;
  }
  TORVDocument* document;
  // Held by value, because the factory's caller need not keep its type object after the call.
  TORVRepType type;
  bool flag;
};

class ProbeExport : public TORVExportRepresentation {
 public:
  explicit ProbeExport(const Received& received) : m_received(received) {}
  TORVResult Export(void* source) override {
    m_received.WriteTo(source, "export");
    return TORV_S_OK;
  }

 private:
  LiveCount m_live;
  Received m_received;
};

class ProbeImport : public TORVImportRepresentation {
 public:
  explicit ProbeImport(const Received& received) : m_received(received) {}
  TORVResult Import(void* target) override {
    m_received.WriteTo(target, "import");
    return TORV_S_OK;
  }

 private:
  LiveCount m_live;
  Received m_received;
};
}  // namespace

PROBE_EXPORT std::uint32_t TORVCreateProbeExporter(TORVDocument* document, const TORVRepType* type, bool flag,
                                                   TORVRepresentation** rep) {
  *rep = new ProbeExport(Received{document, *type, flag});
  return TORV_S_OK;
}

PROBE_EXPORT std::uint32_t TORVCreateProbeImporter(TORVDocument* document, const TORVRepType* type, bool flag,
                                                   TORVRepresentation** rep) {
  *rep = new ProbeImport(Received{document, *type, flag});
  return TORV_S_OK;
}

PROBE_EXPORT std::uint32_t TORVCreateProbeRefusing(TORVDocument*, const TORVRepType*, bool, TORVRepresentation**) {
  return TORV_E_UNSUPPORTED;
}

// Leaves *rep untouched while reporting success, so the caller still sees whatever it stored there
// before.
PROBE_EXPORT std::uint32_t TORVCreateProbeEmpty(TORVDocument*, const TORVRepType*, bool, TORVRepresentation**) {
  return TORV_S_OK;
}

// A factory that breaks the contract: it fails but still hands over an object.
PROBE_EXPORT std::uint32_t TORVCreateProbeFailingWithObject(TORVDocument* document, const TORVRepType* type,
                                                            bool flag, TORVRepresentation** rep) {
  *rep = new ProbeExport(Received{document, *type, flag});
  return TORV_E_NOTDONE;
}

// How many representations of this plug-in are alive.
PROBE_EXPORT int TORVProbeLiveCount() { return g_live; }

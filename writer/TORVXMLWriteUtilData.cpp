// The data blocks of the E-BOM writer: occurrences, assembly features, external links
// and references data.
#include "writer/TORVXMLWriteUtil.h"

namespace {
// The three-valued display states of an occurrence: 0 and 1 write "false" and "true",
// every other value leaves the attribute out.
const char* StateText(int state) {
  if (state == 0) return "false";
  if (state == 1) return "true";
  return nullptr;
}

// Colour and transparency of an occurrence are overridden only in this state.
constexpr int kOverriddenState = 2;
}  // namespace

// Opens two levels, the block and its list, which CloseOccurrenceData ends together. The count
// must be known before the first occurrence, because the text is streamed and the start tag cannot
// be amended later; nothing here compares it with the entries that follow.
void TORVXMLWriteUtil::OpenOccurrenceData(const int& count) {
  Put("<OccurrenceData>\n<Occurrences");
  PutIntAttribute("Count", count);
  Put(">\n");
}

void TORVXMLWriteUtil::WriteOccurrence(const TORVString& pid, int visibility, int suppressed, int pickable,
                                       int colorState, int transparencyState, unsigned long argb) {
  Put("<Occurrence");
  PutAttribute("PID", pid);
  // The null from StateText must be caught here, since PutFixedAttribute takes the length of its
  // value with strlen.
  if (const char* text = StateText(visibility)) PutFixedAttribute("Visibility", text);
  if (const char* text = StateText(suppressed)) PutFixedAttribute("Suppressed", text);
  if (const char* text = StateText(pickable)) PutFixedAttribute("Pickable", text);
  // Both attributes come from the same argb and are chosen independently: 0x80FF0000 gives Color
  // "#FF0000" from the low 24 bits and Transparency "#7F", as 255 - 0x80 = 0x7F.
  if (colorState == kOverriddenState) PutAttribute("Color", GetRGBHexString(argb));
  if (transparencyState == kOverriddenState) PutAttribute("Transparency", GetTransparencyHexString(argb));
  Put(">\n");
}

void TORVXMLWriteUtil::WriteOccurrenceInfo(const TORVString& ownerName, const TORVString& ownerPid,
                                           TORVDynamicArray<TORVString> instanceNames,
                                           TORVDynamicArray<TORVString> instancePids, bool hasTransform,
                                           double* transform) {
  Put("<OccurrenceInfo>\n<OwnerAssemblyReference");
  PutAttribute("Name", ownerName);
  PutAttribute("PID", ownerPid);
  Put("/>\n");
  const int count = instancePids.GetCount();
  // Equal lengths keep index i valid in both arrays, whose entries pair up into one Instance each.
  // On a mismatch the owner reference above still stands alone, and no write error is recorded.
  if (count > 0 && instanceNames.GetCount() == count) {
    Put("<InstancePath>\n");
    for (int i = 0; i < count; ++i) {
      Put("<Instance");
      PutAttribute("Name", instanceNames[i]);
      PutAttribute("PID", instancePids[i]);
      Put("/>\n");
    }
    Put("</InstancePath>");
    // A null transform is harmless even with the flag set: WriteTransform then writes nothing and
    // the line end below still follows.
    if (hasTransform) WriteTransform(transform);
    Put("\n");
  }
  Put("</OccurrenceInfo>\n");
}

void TORVXMLWriteUtil::CloseOccurrence() { Put("</Occurrence>\n"); }

// Ends the inner list before the outer block, so the last occurrence has to be closed by
// CloseOccurrence first.
void TORVXMLWriteUtil::CloseOccurrenceData() { Put("</Occurrences>\n</OccurrenceData>\n"); }

void TORVXMLWriteUtil::OpenAssemblyFeatureData(const int& count) {
  Put("<AssemblyFeatureData>\n<Features");
  PutIntAttribute("Count", count);
  Put(">\n");
}

void TORVXMLWriteUtil::OpenFeature(const TORVString& type, const TORVString& operationType,
                                   const TORVString& toolPid) {
  Put("<Feature");
  PutAttribute("Type", type);
  PutAttribute("Operation_Type", operationType);
  // Ends the start tag of Feature before Tool begins, so further Feature attributes belong above
  // this line. An empty toolPid still leaves a bare "<Tool/>".
  Put(">\n<Tool");
  PutAttribute("PID", toolPid);
  Put("/>\n");
}

void TORVXMLWriteUtil::CloseFeature() { Put("</Feature>\n"); }

void TORVXMLWriteUtil::CloseAssemblyFeatureData() { Put("</Features>\n</AssemblyFeatureData>\n"); }

void TORVXMLWriteUtil::OpenTargetOccurrences(const int& count) {
  Put("<TargetOccurrences");
  PutIntAttribute("Count", count);
  Put(">\n");
}

// Shares the element name of WriteOccurrence but is complete in itself, so CloseOccurrence must
// not follow it.
void TORVXMLWriteUtil::WriteTargetOccurrence(const TORVString& pid, const TORVString& ownerPid) {
  Put("<Occurrence");
  PutAttribute("PID", pid);
  PutAttribute("Owner_PID", ownerPid);
  Put("/>\n");
}

void TORVXMLWriteUtil::CloseTargetOccurrences() { Put("</TargetOccurrences>\n"); }

// Writes its own end tag, so no CloseChild belongs after it.
void TORVXMLWriteUtil::WriteCutFeature(const TORVString& name, const TORVString& identifier,
                                       const TORVString& refLinkId, double* transform,
                                       const TORVDynamicArray<TORVString>& affectedChildren) {
  Put("\n<Child");
  PutAttribute("Name", name);
  PutAttribute("Identifier", identifier);
  // The start tag has to end here because WriteInstanceInfo writes child elements, not attributes.
  Put(">");
  WriteInstanceInfo(refLinkId, transform);
  // Without affected children the wrapper element is left out altogether rather than written
  // empty.
  if (affectedChildren.GetCount() > 0) {
    Put("\n<AffectedChildren>");
    for (const TORVString& child : affectedChildren) {
      Put("\n<Child");
      PutAttribute("Id", child);
      Put("/>");
    }
    Put("\n</AffectedChildren>\n");
  }
  Put("\n</Child>\n");
}

void TORVXMLWriteUtil::OpenExternalLinksData(const int& count) {
  Put("<ExternalLinksData>\n<ExternalLinks");
  PutIntAttribute("Count", count);
  Put(">\n");
}

// Needs a matching CloseExternalLink before the next link or the end of the list.
void TORVXMLWriteUtil::WriteExternalLink(const TORVString& filePath) {
  Put("<ExternalLink");
  PutAttribute("FilePath", filePath);
  Put(">\n");
}

void TORVXMLWriteUtil::CloseExternalLink() { Put("</ExternalLink>\n"); }

void TORVXMLWriteUtil::CloseExternalLinksData() { Put("</ExternalLinks>\n</ExternalLinksData>\n"); }

// Unlike the other data blocks this one has a single level and carries no count.
void TORVXMLWriteUtil::OpenReferencesData() { Put("\n<ReferencesData>\n"); }

void TORVXMLWriteUtil::OpenReferenceData(const TORVString& name, const TORVString& pid, const TORVString& guid,
                                         const int& worldOrientation, int embedded) {
  Put("<ReferenceData");
  PutAttribute("Name", name);
  PutAttribute("PID", pid);
  PutAttribute("GUID", guid);
  // The orientation 0 is expressed by the missing attribute.
  if (worldOrientation != 0) WriteWorldOrientationAttribute(static_cast<TORVWorldOrientation>(worldOrientation));
  // These values are capitalised, unlike the "false" and "true" of StateText, so that helper
  // cannot stand in here without changing the output.
  if (embedded == 0) PutFixedAttribute("Embedded", "False");
  if (embedded == 1) PutFixedAttribute("Embedded", "True");
  Put(">\n");
}

void TORVXMLWriteUtil::CloseReferenceData() { Put("</ReferenceData>\n"); }

void TORVXMLWriteUtil::CloseReferencesData() { Put("</ReferencesData>\n"); }

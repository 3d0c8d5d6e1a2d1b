/*
 * Spells out the finding codes as named constants, so that the checks and the table share one
 * spelling. They point to string literals, which live as long as the program, so the lookup index
 * can keep views of them.
 */
#pragma once
// The codes of the findings, one name each; their table is in TORVEBOMFindingCodes.cpp.
namespace TORVEBOMCodes {
// L101 and L102 pair with L103 and L104: the same two reasons, but for a reading that keeps
// missing components.
constexpr const char* kDroppedMarkedMissing = "L101";
constexpr const char* kDroppedFileNotFound = "L102";
constexpr const char* kKeptMarkedMissing = "L103";
constexpr const char* kKeptFileNotFound = "L104";
constexpr const char* kUnregisteredRefLink = "L105";
constexpr const char* kRefLinkCycle = "L106";
constexpr const char* kNoRefLink = "L107";
constexpr const char* kNonFiniteTransform = "T201";
constexpr const char* kSingularTransform = "T202";
constexpr const char* kNotOrthonormal = "T203";
constexpr const char* kMirroring = "T204";
constexpr const char* kNoPlacement = "T205";
constexpr const char* kDuplicateSiblingIdentifier = "S301";
constexpr const char* kDuplicateFileIdentifier = "S302";
constexpr const char* kDoublePlacement = "S303";
constexpr const char* kRootReplaced = "S304";
constexpr const char* kNotRead = "S305";
constexpr const char* kDocumentNeverPlaced = "D401";
constexpr const char* kInconsistentParamType = "P501";
constexpr const char* kReferenceWithoutRepresentation = "R601";
constexpr const char* kUnboundRepresentation = "R602";
}  // namespace TORVEBOMCodes

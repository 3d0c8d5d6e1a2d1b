#pragma once
class TORVEBOMFindingList;

// S301: an instance identifier that a sibling already has (a finding per later
// sibling); S302: an identifier used under more than one assembly (once per
// identifier, at its instance under the assembly that comes first). Empty identifiers
// are left out.
void TORVEBOMCheckIdentifiers(TORVEBOMFindingList& findings);
// S303: an instance that places the document of an earlier sibling with exactly the
// same transform.
void TORVEBOMCheckDoublePlacements(TORVEBOMFindingList& findings);

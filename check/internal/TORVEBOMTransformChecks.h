#pragma once
class TORVEBOMFindingList;

// T201 to T204: what a CAD system would refuse in a placement (V1 to V9, row by row,
// then the translation): a value that is not finite, a singular matrix, one that is
// not orthonormal within 1e-6, one that mirrors. A singular matrix is not also
// reported as not orthonormal, nor a non-finite one as anything else.
void TORVEBOMCheckTransforms(TORVEBOMFindingList& findings);

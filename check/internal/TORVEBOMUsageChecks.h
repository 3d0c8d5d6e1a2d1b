#pragma once
#include <vector>

class TORVEBOMFindingList;

// D401: a document (other than the root document) that no instance links to, as its
// document or source document, that no reference or representation uses and that is
// none of `alsoUsed`.
void TORVEBOMCheckUnusedDocuments(TORVEBOMFindingList& findings, const std::vector<int>& alsoUsed);
// R601: a reference without any representation; R602: a representation bound to no
// shape document.
void TORVEBOMCheckRepresentations(TORVEBOMFindingList& findings);
// P501: a parameter (by kind, set name and parameter name) given with one value type
// on one instance and another on a later one; parameters without a type are left out.
void TORVEBOMCheckParamTypes(TORVEBOMFindingList& findings);

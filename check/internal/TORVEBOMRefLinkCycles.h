#pragma once
class TORVEBOMFindingList;

// L106: definitions that place themselves again. A definition is the root (the root
// document's structure) or a reference's definition instance; an instance inside
// definition D that links to the reference of definition E (or to the root document)
// makes D place E. Each cycle of that relation is reported once, at its definition
// that comes first in the tree, with the instances that close it; several cycles
// through the same definitions are one finding.
void TORVEBOMCheckRefLinkCycles(TORVEBOMFindingList& findings);

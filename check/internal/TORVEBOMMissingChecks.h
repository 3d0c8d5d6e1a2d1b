#pragma once
#include <vector>

struct TORVEBOMCheckCounts;
struct TORVEBOMCheckSettings;
class TORVEBOMFindingList;

// L101 to L105: the instances whose component is missing, by the link pass's rule, and
// the RefLinks that name nothing; fills the removed count and `removed`. Answers the
// documents that the missing instances stand for (an empty RefLink stands for one it
// does not link).
std::vector<int> TORVEBOMCheckMissingComponents(TORVEBOMFindingList& findings, const TORVEBOMCheckSettings& settings,
                                                TORVEBOMCheckCounts& counts, std::vector<int>& removed);

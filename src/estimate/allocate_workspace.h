// Creation and release of the analysis workspace.
#ifndef PROX_ESTIMATE_ALLOCATE_WORKSPACE_H_
#define PROX_ESTIMATE_ALLOCATE_WORKSPACE_H_

namespace prox {

struct Run;

// Sizes every array for run.SubjectCount and run.ItemCount (both at least 1):
// ItemActive all 1, ScoreFreq, Beta, ItemChi and PatternChi all 0, the other
// reals 0 as well, and an empty PatternList. A failed allocation raises
// run-time error 203 through std::bad_alloc at the top level.
void AllocateWorkspace(Run& run);

// Releases every array and every pattern.
void FreeWorkspace(Run& run);

}  // namespace prox

#endif  // PROX_ESTIMATE_ALLOCATE_WORKSPACE_H_

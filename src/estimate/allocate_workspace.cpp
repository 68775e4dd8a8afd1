/*
 * Sizes and resets a Run's arrays from its item and subject counts, which must be set first, and
 * empties them again.
 */
#include "estimate/allocate_workspace.h"

#include "driver/run.h"

namespace prox {

void AllocateWorkspace(Run& run) {
  // One extra element makes index ItemCount valid: 8 items give indices 0 to 8.
  const std::size_t items = run.ItemCount + 1;
  run.ItemScore.assign(items, 0);
  run.ItemActive.assign(items, 1);
  // Element 0 stands for no item, so it must not count as active.
  run.ItemActive[0] = 0;
  run.ItemLogit.assign(items, 0.0);
  run.ScoreLogit.assign(items, 0.0);
  run.ScoreFreq.assign(items, 0);
  run.Delta.assign(items, 0.0);
  run.SeDelta.assign(items, 0.0);
  run.Beta.assign(items, 0.0);
  run.SeBeta.assign(items, 0.0);
  run.ItemChi.assign(items, 0.0);
  run.PatternChi.assign(run.SubjectCount + 1, 0.0);
  run.PatternList.Clear();
}

// The counts stay set, but no array may be indexed until AllocateWorkspace runs again.
void FreeWorkspace(Run& run) {
  run.ItemScore = {};
  run.ItemActive = {};
  run.ItemLogit = {};
  run.ScoreLogit = {};
  run.ScoreFreq = {};
  run.Delta = {};
  run.SeDelta = {};
  run.Beta = {};
  run.SeBeta = {};
  run.ItemChi = {};
  run.PatternChi = {};
  run.PatternList.Clear();
}

}  // namespace prox

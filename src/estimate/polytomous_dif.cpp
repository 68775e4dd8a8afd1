#include "estimate/polytomous_dif.h"

namespace prox {

DifAnalysis AnalysePolytomousDif(Workers&, MemoryBudget&, ProgressMeter&, const ResponseTable&,
                                 const PolytomousScreening&, const SubjectGroups& groups) {
  DifAnalysis analysis;
  for (std::uint32_t group : groups.Group) {
    if (group == kNoGroup) ++analysis.Ungrouped;
  }
  analysis.Groups.resize(groups.Count);
  analysis.NoEstimate = CmlNoEstimate::kTooFewItems;
  return analysis;
}

}  // namespace prox

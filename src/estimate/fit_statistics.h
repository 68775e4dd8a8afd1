// The chi-square fit of the items and the patterns: ItemChi by item j =
// 1..ItemCount (0 for an item out of the analysis), PatternChi by list
// position i = 1..the number of patterns (entry 0 unused in both).
#ifndef PROX_ESTIMATE_FIT_STATISTICS_H_
#define PROX_ESTIMATE_FIT_STATISTICS_H_

#include <vector>

namespace prox {

struct FitStatistics {
  std::vector<double> ItemChi;
  std::vector<double> PatternChi;
};

}  // namespace prox

#endif  // PROX_ESTIMATE_FIT_STATISTICS_H_

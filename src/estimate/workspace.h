// The analysis workspace: the per-item, per-score and per-pattern arrays that
// the estimation, the fit and the result tables share, the run's one pattern
// list, and the counts and summary values of the estimation.
//
// Every array is indexed from 1 (entry 0 is unused), except the score arrays,
// which have an entry for every score 0..ItemCount. Counters of subjects are
// 32-bit and never wrap.
#ifndef PROX_ESTIMATE_WORKSPACE_H_
#define PROX_ESTIMATE_WORKSPACE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "patterns/pattern_list.h"
#include "base/bit_set.h"

namespace prox {

struct Workspace {
  // By item j = 1..ItemCount.
  std::vector<std::uint32_t> ItemScore;  // valid subjects with item j right
  std::vector<std::uint8_t> ItemActive;  // nonzero: item j is in the analysis
  BitSet ActiveItems;  // ItemActive as a bit set, kept by ComputeItemScores
  std::vector<double> ItemLogit;
  std::vector<double> Delta;
  std::vector<double> SeDelta;  // a screened-out item: adjusted by 0.3 of a score
  std::vector<double> ItemChi;

  // By analysed score a = 0..ItemCount (the right answers among the items in
  // the analysis; the raw score when no item was screened out). Entries 0 and
  // k hold the adjusted measure of the patterns extreme on the items left.
  std::vector<double> ScoreLogit;
  std::vector<std::uint32_t> ScoreFreq;
  std::vector<double> Beta;
  std::vector<double> SeBeta;

  // By list position i = 1..SubjectCount.
  std::vector<double> PatternChi;

  prox::PatternList PatternList;

  std::uint32_t ValidCount = 0;       // subjects neither all wrong nor all right
  std::uint32_t ActiveItemCount = 0;  // items left in the analysis (k)
  // Ns: the valid subjects whose analysed score (right answers among the items
  // left) lies between 1 and k - 1; ValidCount when no item was screened out.
  std::uint32_t ScoredCount = 0;
  double ItemLogitMean = 0;
  double ItemLogitVar = 0;
  double ScoreLogitMean = 0;
  double ScoreLogitVar = 0;
  double PersonExpansion = 0;
  double ItemExpansion = 0;

  // When PROX gives no estimate, the RunMessages entry that says why; 0 when
  // the estimates are there.
  std::size_t NoEstimate = 0;
};

}  // namespace prox

#endif  // PROX_ESTIMATE_WORKSPACE_H_

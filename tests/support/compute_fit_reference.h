// Test support: the chi-square fit of items and patterns as plainly as it
// can be written, on one thread, every term taken afresh and every total a
// chain of long double additions in the order the production routine
// promises (PatternChi by item, ItemChi by list position). The production
// routine, which shares terms, works on several totals at once and adds in
// double arithmetic where that gives the same bits, must agree with it bit
// for bit.
#ifndef PROX_SUPPORT_COMPUTE_FIT_REFERENCE_H_
#define PROX_SUPPORT_COMPUTE_FIT_REFERENCE_H_

#include <cmath>
#include <cstdint>
#include <variant>
#include <vector>

#include "base/real.h"
#include "estimate/fit_statistics.h"
#include "estimate/no_estimate.h"
#include "estimate/prox_estimates.h"
#include "patterns/pattern_set.h"

namespace prox::testing {

inline std::variant<FitStatistics, NoEstimate> ReferenceComputeFit(const PatternSet& set,
                                                                   const ProxEstimates& e) {
  FitStatistics fit{std::vector<double>(std::size_t{set.ItemCount} + 1, 0.0),
                    std::vector<double>(set.PatternList.size() + 1, 0.0)};
  std::size_t i = 0;
  for (const PatternNode& node : set.PatternList) {
    ++i;
    const std::uint32_t a = e.Screening.AnalysedScore(node);
    for (std::uint32_t j = 1; j <= set.ItemCount; ++j) {
      if (!e.Screening.IsActive(j)) continue;
      const double term = node.Responses.Bit(j) != 0
                              ? Stored(std::exp(Real(e.Delta[j]) - e.Beta[a]))
                              : Stored(std::exp(Real(e.Beta[a]) - e.Delta[j]));
      fit.PatternChi[i] = Stored(fit.PatternChi[i] + Real(term));
      fit.ItemChi[j] = Stored(fit.ItemChi[j] + Real(term));
    }
  }
  if (!AllFinite(fit.ItemChi) || !AllFinite(fit.PatternChi)) return NoEstimate::kNotFinite;
  return std::variant<FitStatistics, NoEstimate>(std::move(fit));
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_COMPUTE_FIT_REFERENCE_H_

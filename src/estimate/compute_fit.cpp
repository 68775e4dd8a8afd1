#include "estimate/compute_fit.h"

#include <cmath>

#include "driver/run.h"
#include "estimate/estimate_prox.h"

namespace prox {
namespace {

using Real = long double;

double Stored(Real x) { return static_cast<double>(x); }

bool AllFinite(const std::vector<double>& values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

void ComputeFit(Run& run) {
  if (run.NoEstimate != 0) return;
  std::size_t i = 0;
  for (const PatternNode& node : run.PatternList) {
    ++i;
    const Real beta = run.Beta[AnalysedScore(run, node)];
    for (std::uint32_t j = 1; j <= run.ItemCount; ++j) {
      if (run.ItemActive[j] == 0) continue;
      const Real delta = run.Delta[j];
      const double t = Stored(node.Responses.IsSet(j) ? std::exp(delta - beta) : std::exp(beta - delta));
      run.ItemChi[j] = Stored(run.ItemChi[j] + Real(t));
      run.PatternChi[i] = Stored(run.PatternChi[i] + Real(t));
    }
  }
  if (!AllFinite(run.ItemChi) || !AllFinite(run.PatternChi)) run.NoEstimate = kNotFinite;
}

}  // namespace prox

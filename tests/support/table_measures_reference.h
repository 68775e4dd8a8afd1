// Test support: the measures of incomplete data evaluated plainly, subject by
// subject, on response strings ('1', '0', '.' missing) and difficulties
// (NaN for an item not in the analysis): each subject's ML and Warm's
// estimates over the items it answered by bisection, and the fit, the
// point-measure correlations and the reliabilities over the answered cells
// straight from their formulas (support/fit_reference.h). Slow and plain; the
// production routine, which groups subjects by their items and score and
// sums rows into shares, must agree with it to rounding.
#ifndef PROX_SUPPORT_TABLE_MEASURES_REFERENCE_H_
#define PROX_SUPPORT_TABLE_MEASURES_REFERENCE_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/fit_reference.h"

namespace prox::testing {

struct TableMeasuresReference {
  std::vector<double> measure, se, wle, wle_se;  // by subject
  std::vector<ReferenceFit> subject_fit;         // by subject; NaN without an ML measure
  std::vector<ReferenceFit> item_fit;            // by item, 0-based
  std::vector<double> point_measure;             // by item, 0-based
  double person_reliability = 0, item_reliability = 0;
};

// The root of a function decreasing through 0 on (-40, 40), by bisection.
inline double Bisect(const std::function<double(double)>& f) {
  double low = -40, high = 40;
  for (int i = 0; i < 200 && high - low > 1e-15; ++i) {
    const double mid = (low + high) / 2;
    (f(mid) > 0 ? low : high) = mid;
  }
  return (low + high) / 2;
}

inline double Probability(double b, double d) { return 1 / (1 + std::exp(d - b)); }

// Valid: right on some answers and wrong on others.
inline bool ValidRow(const std::string& row) {
  return row.find('1') != std::string::npos && row.find('0') != std::string::npos;
}

inline TableMeasuresReference EvaluateTableMeasures(const std::vector<std::string>& rows,
                                                    const std::vector<double>& difficulty,
                                                    const std::vector<double>& difficulty_se) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ReferenceFit no_fit{nan, nan, nan, nan};
  const std::size_t n = rows.size(), k = difficulty.size();
  TableMeasuresReference ref;
  ref.measure.assign(n, nan);
  ref.se.assign(n, nan);
  ref.wle.assign(n, nan);
  ref.wle_se.assign(n, nan);
  ref.subject_fit.assign(n, no_fit);
  std::vector<double> point(n, nan);  // the valid subjects' measures in the correlations
  auto analysed = [&](std::size_t s, std::size_t j) {
    return !std::isnan(difficulty[j]) && rows[s][j] != '.';
  };
  for (std::size_t s = 0; s < n; ++s) {
    std::vector<double> d;
    double r = 0;
    for (std::size_t j = 0; j < k; ++j) {
      if (!analysed(s, j)) continue;
      d.push_back(difficulty[j]);
      r += rows[s][j] == '1';
    }
    if (d.empty()) continue;
    auto information = [&](double b) {
      double i = 0;
      for (double dj : d) i += Probability(b, dj) * (1 - Probability(b, dj));
      return i;
    };
    const double count = static_cast<double>(d.size());
    if (r > 0 && r < count) {
      ref.measure[s] = Bisect([&](double b) {
        double expected = 0;
        for (double dj : d) expected += Probability(b, dj);
        return r - expected;
      });
      ref.se[s] = 1 / std::sqrt(information(ref.measure[s]));
    }
    ref.wle[s] = Bisect([&](double b) {
      double expected = 0, j = 0;
      for (double dj : d) {
        const double p = Probability(b, dj);
        expected += p;
        j += p * (1 - p) * (1 - 2 * p);
      }
      return r - expected + j / (2 * information(b));
    });
    ref.wle_se[s] = 1 / std::sqrt(information(ref.wle[s]));
    if (!ValidRow(rows[s])) {
      ref.measure[s] = ref.se[s] = nan;
      continue;
    }
    point[s] = std::isnan(ref.measure[s]) ? ref.wle[s] : ref.measure[s];
    if (std::isnan(ref.measure[s])) continue;
    ReferenceFitSums sums;
    for (std::size_t j = 0; j < k; ++j) {
      if (analysed(s, j)) sums.Add(rows[s][j], ref.measure[s], difficulty[j]);
    }
    ref.subject_fit[s] = sums.Finish();
  }
  std::vector<double> item_d, item_se;
  for (std::size_t j = 0; j < k; ++j) {
    ref.item_fit.push_back(no_fit);
    ref.point_measure.push_back(nan);
    if (std::isnan(difficulty[j])) continue;
    item_d.push_back(difficulty[j]);
    item_se.push_back(difficulty_se[j]);
    ReferenceFitSums sums;
    std::vector<double> x, m;
    for (std::size_t s = 0; s < n; ++s) {
      if (!ValidRow(rows[s]) || rows[s][j] == '.') continue;
      x.push_back(rows[s][j] == '1' ? 1.0 : 0.0);
      m.push_back(point[s]);
      if (!std::isnan(ref.measure[s])) sums.Add(rows[s][j], ref.measure[s], difficulty[j]);
    }
    ref.item_fit[j] = sums.Finish();
    ref.point_measure[j] = Pearson(x, m);
  }
  std::vector<double> measures, errors;
  for (std::size_t s = 0; s < n; ++s) {
    if (std::isnan(ref.measure[s])) continue;
    measures.push_back(ref.measure[s]);
    errors.push_back(ref.se[s]);
  }
  ref.person_reliability = ReferenceReliability(measures, errors);
  ref.item_reliability = ReferenceReliability(item_d, item_se);
  return ref;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_TABLE_MEASURES_REFERENCE_H_

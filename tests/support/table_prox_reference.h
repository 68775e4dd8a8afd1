// Test support: PROX for incomplete data evaluated plainly on response
// strings ('1', '0', '.' missing): the screening done again by hand, every
// mean and spread in two passes over lists of values, item by item and
// subject by subject. The production routine, which sums rows of a table
// into shares, must agree with it to the iteration's tolerance.
#ifndef PROX_SUPPORT_TABLE_PROX_REFERENCE_H_
#define PROX_SUPPORT_TABLE_PROX_REFERENCE_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace prox::testing {

struct TableProxReference {
  bool estimated = false;
  std::vector<double> delta,
      se_delta;                     // by item, 0-based; NaN for an item no valid subject answered
  std::vector<double> ability, se;  // by subject; NaN with no analysed answer
  int iterations = 0;
};

// The mean and the variance (n - 1; 0 below two values) of a list.
inline void MeanAndVariance(const std::vector<double>& v, double& mean, double& variance) {
  mean = 0;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  variance = 0;
  for (double x : v) variance += (x - mean) * (x - mean);
  variance = v.size() > 1 ? variance / static_cast<double>(v.size() - 1) : 0;
}

inline TableProxReference EvaluateTableProx(const std::vector<std::string>& rows,
                                            double tolerance = 1e-10, int max_iterations = 500) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::size_t n = rows.size(), k = rows.at(0).size();
  TableProxReference ref;
  // Valid subjects: some answers right and some wrong.
  std::vector<bool> valid(n);
  for (std::size_t s = 0; s < n; ++s) {
    const auto right = std::count(rows[s].begin(), rows[s].end(), '1');
    const auto wrong = std::count(rows[s].begin(), rows[s].end(), '0');
    valid[s] = right > 0 && wrong > 0;
  }
  // Items: answered by valid subjects, right and wrong among them.
  std::vector<double> answered(k, 0), right(k, 0);
  std::vector<bool> active(k);
  std::size_t active_count = 0;
  for (std::size_t j = 0; j < k; ++j) {
    for (std::size_t s = 0; s < n; ++s) {
      if (!valid[s] || rows[s][j] == '.') continue;
      answered[j] += 1;
      right[j] += rows[s][j] == '1';
    }
    active[j] = right[j] > 0 && right[j] < answered[j];
    active_count += active[j];
  }
  // Each subject's analysed count and score; the scored subjects.
  std::vector<double> count(n, 0), score(n, 0);
  std::vector<bool> scored(n);
  std::size_t scored_count = 0;
  for (std::size_t s = 0; s < n; ++s) {
    for (std::size_t j = 0; j < k; ++j) {
      if (!active[j] || rows[s][j] == '.') continue;
      count[s] += 1;
      score[s] += rows[s][j] == '1';
    }
    scored[s] = valid[s] && score[s] > 0 && score[s] < count[s];
    scored_count += scored[s];
  }
  ref.delta.assign(k, nan);
  ref.se_delta.assign(k, nan);
  ref.ability.assign(n, nan);
  ref.se.assign(n, nan);
  if (active_count < 2 || scored_count < 2) return ref;

  std::vector<double> b(n, 0), d(k, 0), y(k, 1);
  for (std::size_t s = 0; s < n; ++s) {
    if (scored[s]) b[s] = std::log(score[s] / (count[s] - score[s]));
  }
  auto item_place = [&](std::size_t j, double& mean, double& expansion) {
    std::vector<double> abilities, all;
    for (std::size_t s = 0; s < n; ++s) {
      if (scored[s]) all.push_back(b[s]);
      if (scored[s] && rows[s][j] != '.') abilities.push_back(b[s]);
    }
    double variance;
    MeanAndVariance(abilities.empty() ? all : abilities, mean, variance);
    if (abilities.empty()) variance = 0;
    expansion = std::sqrt(1 + variance / 2.89);
  };
  // The right answers of an item screened out are 0.3 from the extreme.
  auto item_right = [&](std::size_t j) {
    return right[j] == 0 ? 0.3 : right[j] == answered[j] ? answered[j] - 0.3 : right[j];
  };
  auto subject_place = [&](std::size_t s, double& mean, double& expansion) {
    std::vector<double> difficulties;
    for (std::size_t j = 0; j < k; ++j) {
      if (active[j] && rows[s][j] != '.') difficulties.push_back(d[j]);
    }
    double variance;
    MeanAndVariance(difficulties, mean, variance);
    expansion = std::sqrt(1 + variance / 2.89);
  };
  for (ref.iterations = 1; ref.iterations <= max_iterations; ++ref.iterations) {
    double change = 0, centre = 0;
    std::vector<double> next(k, nan);
    for (std::size_t j = 0; j < k; ++j) {
      if (answered[j] == 0) continue;
      double mean;
      item_place(j, mean, y[j]);
      next[j] = mean + y[j] * std::log((answered[j] - item_right(j)) / item_right(j));
      if (active[j]) centre += next[j] / static_cast<double>(active_count);
    }
    for (std::size_t j = 0; j < k; ++j) {
      next[j] -= centre;
      if (active[j]) change = std::max(change, std::abs(next[j] - d[j]));
      ref.delta[j] = next[j];
      d[j] = active[j] ? next[j] : 0;
    }
    for (std::size_t s = 0; s < n; ++s) {
      if (!scored[s]) continue;
      double mean, x;
      subject_place(s, mean, x);
      const double next_b = mean + x * std::log(score[s] / (count[s] - score[s]));
      change = std::max(change, std::abs(next_b - b[s]));
      b[s] = next_b;
    }
    if (change < tolerance) break;
  }
  if (ref.iterations > max_iterations) return ref;
  for (std::size_t j = 0; j < k; ++j) {
    if (answered[j] == 0) continue;
    const double r = item_right(j);
    ref.se_delta[j] = y[j] * std::sqrt(answered[j] / (r * (answered[j] - r)));
  }
  for (std::size_t s = 0; s < n; ++s) {
    if (count[s] == 0) continue;
    const double r = score[s] == 0 ? 0.3 : score[s] == count[s] ? count[s] - 0.3 : score[s];
    double mean, x;
    subject_place(s, mean, x);
    ref.ability[s] = mean + x * std::log(r / (count[s] - r));
    ref.se[s] = x * std::sqrt(count[s] / (r * (count[s] - r)));
  }
  ref.estimated = true;
  return ref;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_TABLE_PROX_REFERENCE_H_

// Test support: PROX and the fit evaluated straight from their formulas on a
// matrix of valid subjects (one response string per subject), in plain
// double arithmetic, subject by subject rather than pattern by pattern. The
// production routines must agree with it to rounding.
#ifndef PROX_SUPPORT_PROX_REFERENCE_H_
#define PROX_SUPPORT_PROX_REFERENCE_H_

#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace prox::testing {

struct ProxReference {
  bool estimated = false;                       // false: PROX gives no estimate for these data
  std::size_t k = 0;                            // items left
  std::size_t ns = 0;                           // subjects with 0 < a < k
  std::vector<bool> active;                     // by item, 0-based
  std::vector<double> delta, se_delta;          // by item, 0-based, all items
  std::map<std::size_t, double> beta, se_beta;  // by analysed score
  std::map<std::string, double> pattern_chi;    // by response string
  std::vector<double> item_chi;                 // by item, 0-based
};

inline ProxReference EvaluateProx(const std::vector<std::string>& rows, std::size_t items) {
  ProxReference ref;
  const double n = static_cast<double>(rows.size());
  std::vector<double> s(items, 0.0);
  for (const std::string& row : rows) {
    for (std::size_t j = 0; j < items; ++j) s[j] += row[j] == '1';
  }
  for (std::size_t j = 0; j < items; ++j) {
    ref.active.push_back(s[j] > 0 && s[j] < n);
    ref.k += ref.active[j];
  }
  const double k = static_cast<double>(ref.k);
  if (ref.k < 2) return ref;

  double item_mean = 0, u = 0;
  for (std::size_t j = 0; j < items; ++j) {
    if (ref.active[j]) item_mean += std::log((n - s[j]) / s[j]) / k;
  }
  for (std::size_t j = 0; j < items; ++j) {
    if (ref.active[j]) u += std::pow(std::log((n - s[j]) / s[j]) - item_mean, 2) / (k - 1);
  }

  auto analysed = [&](const std::string& row) {
    std::size_t a = 0;
    for (std::size_t j = 0; j < items; ++j) a += ref.active[j] && row[j] == '1';
    return a;
  };
  std::vector<double> score_logits;
  for (const std::string& row : rows) {
    const double a = static_cast<double>(analysed(row));
    if (a > 0 && a < k) score_logits.push_back(std::log(a / (k - a)));
  }
  ref.ns = score_logits.size();
  if (ref.ns < 2) return ref;
  double score_mean = 0, v = 0;
  for (double x : score_logits) score_mean += x / static_cast<double>(ref.ns);
  for (double x : score_logits) v += std::pow(x - score_mean, 2) / static_cast<double>(ref.ns - 1);
  if (u * v >= 2.89 * 2.89) return ref;

  const double person = std::sqrt((1 + u / 2.89) / (1 - u * v / 8.3521));
  const double item = std::sqrt((1 + v / 2.89) / (1 - u * v / 8.3521));
  for (std::size_t j = 0; j < items; ++j) {
    // A screened-out item scores 0.3 instead of 0, or N - 0.3 instead of N.
    const double sj = ref.active[j] ? s[j] : (s[j] == 0 ? 0.3 : n - 0.3);
    ref.delta.push_back((std::log((n - sj) / sj) - item_mean) * item);
    ref.se_delta.push_back(std::sqrt(n / ((n - sj) * sj)) * item);
  }
  for (const std::string& row : rows) {
    const std::size_t a = analysed(row);
    // An extreme score on the items left scores 0.3 or k - 0.3.
    const double r = a == 0 ? 0.3 : a == ref.k ? k - 0.3 : static_cast<double>(a);
    ref.beta[a] = person * std::log(r / (k - r));
    ref.se_beta[a] = std::sqrt(k / ((k - r) * r)) * person;
  }

  // Fit: each distinct pattern once; a right answer's squared standardized
  // residual is (1 - P) / P, a wrong one's P / (1 - P).
  ref.item_chi.assign(items, 0.0);
  std::map<std::string, bool> seen;
  for (const std::string& row : rows) {
    if (seen[row]) continue;
    seen[row] = true;
    const double b = ref.beta[analysed(row)];
    double chi = 0;
    for (std::size_t j = 0; j < items; ++j) {
      if (!ref.active[j]) continue;
      const double p = std::exp(b - ref.delta[j]) / (1 + std::exp(b - ref.delta[j]));
      const double t = row[j] == '1' ? (1 - p) / p : p / (1 - p);
      chi += t;
      ref.item_chi[j] += t;
    }
    ref.pattern_chi[row] = chi;
  }
  ref.estimated = true;
  return ref;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_PROX_REFERENCE_H_

// Test support: a slow, direct reference for the conditional likelihood of
// the partial credit and rating scale models, in long double: every
// subject's conditional likelihood by enumerating every pattern of answers
// to the items it answered, eRm's design matrix of its free parameters
// written out, and the Hessian by central differences of the gradient.
#ifndef PROX_SUPPORT_POLYTOMOUS_CML_REFERENCE_H_
#define PROX_SUPPORT_POLYTOMOUS_CML_REFERENCE_H_

#include <cmath>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "estimate/polytomous_screening.h"

namespace prox::testing {

// Subjects by items: a category 0..tops[j], or -1 for a missing answer.
using CategoryRows = std::vector<std::vector<int>>;

// eRm's design matrix: beta (every category 1..top of every item, in item
// order) = W eta.
inline std::vector<std::vector<long double>> ErmDesign(RaschModel model,
                                                       const std::vector<int>& tops) {
  std::size_t betas = 0;
  for (int t : tops) betas += static_cast<std::size_t>(t);
  const std::size_t k = tops.size();
  if (model == RaschModel::kPartialCredit) {
    // beta_1 = eta_1 + .. + eta_{P-1}; beta_q = -eta_{q-1}.
    std::vector<std::vector<long double>> w(betas, std::vector<long double>(betas - 1, 0));
    for (std::size_t a = 0; a + 1 < betas; ++a) w[0][a] = 1, w[a + 1][a] = -1;
    return w;
  }
  // beta_jh = -(h Eta_j + Omega_h); Eta_1 = -(Eta_2 + .. + Eta_k); Omega_1 = 0;
  // eta = (Eta_2..Eta_k, Omega_2..Omega_m).
  const std::size_t m = static_cast<std::size_t>(tops[0]);
  const std::size_t free = k - 1 + m - 1;
  std::vector<std::vector<long double>> w(betas, std::vector<long double>(free, 0));
  std::size_t x = 0;
  for (std::size_t j = 0; j < k; ++j) {
    for (std::size_t h = 1; h <= m; ++h, ++x) {
      const long double hh = static_cast<long double>(h);
      if (j == 0) {
        for (std::size_t a = 0; a + 1 < k; ++a) w[x][a] = hh;
      } else {
        w[x][j - 1] = -hh;
      }
      if (h >= 2) w[x][k - 1 + h - 2] = -1;
    }
  }
  return w;
}

inline std::vector<long double> BetaOfEta(const std::vector<std::vector<long double>>& w,
                                          const std::vector<long double>& eta) {
  std::vector<long double> beta(w.size(), 0);
  for (std::size_t x = 0; x < w.size(); ++x) {
    for (std::size_t a = 0; a < eta.size(); ++a) beta[x] += w[x][a] * eta[a];
  }
  return beta;
}

// log L and its gradient in the betas, by enumeration.
inline std::pair<long double, std::vector<long double>> EnumeratedLikelihood(
    const CategoryRows& rows, const std::vector<int>& tops, const std::vector<long double>& beta) {
  const std::size_t k = tops.size();
  std::vector<std::size_t> offset(k + 1, 0);
  for (std::size_t j = 0; j < k; ++j) offset[j + 1] = offset[j] + static_cast<std::size_t>(tops[j]);
  const auto b = [&](std::size_t j, int h) { return h == 0 ? 0.0L : beta[offset[j] + h - 1]; };
  std::map<std::vector<int>, std::vector<std::size_t>> sets;  // answered items -> subjects
  for (std::size_t v = 0; v < rows.size(); ++v) {
    std::vector<int> set;
    for (std::size_t j = 0; j < k; ++j) set.push_back(rows[v][j] >= 0);
    sets[set].push_back(v);
  }
  long double log_l = 0;
  std::vector<long double> gradient(offset[k], 0);
  for (const auto& [set, subjects] : sets) {
    std::vector<std::size_t> items;
    int most = 0;
    for (std::size_t j = 0; j < k; ++j) {
      if (set[j]) items.push_back(j), most += tops[j];
    }
    std::vector<long double> gamma(static_cast<std::size_t>(most) + 1, 0);
    std::vector<std::vector<long double>> with(gamma.size(),
                                               std::vector<long double>(offset[k], 0));
    std::vector<int> x(items.size(), 0);
    for (;;) {
      int r = 0;
      long double e = 0;
      for (std::size_t i = 0; i < items.size(); ++i) r += x[i], e += b(items[i], x[i]);
      const long double weight = std::exp(e);
      gamma[r] += weight;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (x[i] > 0) with[r][offset[items[i]] + x[i] - 1] += weight;
      }
      std::size_t i = 0;
      while (i < items.size() && x[i] == tops[items[i]]) x[i++] = 0;
      if (i == items.size()) break;
      ++x[i];
    }
    for (std::size_t v : subjects) {
      int r = 0;
      for (std::size_t j : items) {
        r += rows[v][j];
        log_l += b(j, rows[v][j]);
        if (rows[v][j] > 0) gradient[offset[j] + rows[v][j] - 1] += 1;
      }
      log_l -= std::log(gamma[r]);
      for (std::size_t p = 0; p < offset[k]; ++p) gradient[p] -= with[r][p] / gamma[r];
    }
  }
  return {log_l, gradient};
}

inline std::vector<long double> EtaGradient(const std::vector<std::vector<long double>>& w,
                                            const std::vector<long double>& beta_gradient) {
  std::vector<long double> g(w.empty() ? 0 : w[0].size(), 0);
  for (std::size_t x = 0; x < w.size(); ++x) {
    for (std::size_t a = 0; a < g.size(); ++a) g[a] += w[x][a] * beta_gradient[x];
  }
  return g;
}

// The inverse of a symmetric positive definite matrix, by Gauss-Jordan.
inline std::vector<std::vector<long double>> Inverse(std::vector<std::vector<long double>> a) {
  const std::size_t n = a.size();
  std::vector<std::vector<long double>> inv(n, std::vector<long double>(n, 0));
  for (std::size_t i = 0; i < n; ++i) inv[i][i] = 1;
  for (std::size_t c = 0; c < n; ++c) {
    const long double pivot = a[c][c];
    for (std::size_t j = 0; j < n; ++j) a[c][j] /= pivot, inv[c][j] /= pivot;
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const long double f = a[r][c];
      for (std::size_t j = 0; j < n; ++j) a[r][j] -= f * a[c][j], inv[r][j] -= f * inv[c][j];
    }
  }
  return inv;
}

// At eta: log L, the gradient, the Newton step to the maximum (from the
// Hessian by central differences of the gradient) and the standard errors.
struct ReferencePoint {
  long double log_l = 0;
  std::vector<long double> gradient, step, se;
  std::vector<std::vector<long double>> covariance;  // of the free parameters
  std::vector<std::vector<long double>> design;      // ErmDesign's W
};

// The standard error of the linear function c' beta of the betas.
inline long double SeOfBetas(const ReferencePoint& at, const std::vector<long double>& c) {
  const std::size_t n = at.covariance.size();
  std::vector<long double> a(n, 0);  // W' c
  for (std::size_t x = 0; x < c.size(); ++x) {
    for (std::size_t i = 0; i < n; ++i) a[i] += at.design[x][i] * c[x];
  }
  long double v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) v += a[i] * at.covariance[i][j] * a[j];
  }
  return std::sqrt(v);
}

inline ReferencePoint ReferenceAt(const CategoryRows& rows, const std::vector<int>& tops,
                                  RaschModel model, const std::vector<long double>& eta) {
  const auto w = ErmDesign(model, tops);
  const auto gradient_at = [&](const std::vector<long double>& e) {
    return EtaGradient(w, EnumeratedLikelihood(rows, tops, BetaOfEta(w, e)).second);
  };
  ReferencePoint out;
  const auto [log_l, g] = EnumeratedLikelihood(rows, tops, BetaOfEta(w, eta));
  out.log_l = log_l;
  out.gradient = EtaGradient(w, g);
  const std::size_t n = eta.size();
  const long double delta = 1e-5L;
  std::vector<std::vector<long double>> information(n, std::vector<long double>(n, 0));
  for (std::size_t a = 0; a < n; ++a) {
    std::vector<long double> up = eta, down = eta;
    up[a] += delta, down[a] -= delta;
    const auto gu = gradient_at(up), gd = gradient_at(down);
    for (std::size_t c = 0; c < n; ++c) information[a][c] = -(gu[c] - gd[c]) / (2 * delta);
  }
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t c = 0; c < a; ++c) {
      information[a][c] = information[c][a] = (information[a][c] + information[c][a]) / 2;
    }
  }
  const auto inverse = Inverse(information);
  out.covariance = inverse;
  out.design = w;
  out.step.assign(n, 0);
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t c = 0; c < n; ++c) out.step[a] += inverse[a][c] * out.gradient[c];
    out.se.push_back(std::sqrt(inverse[a][a]));
  }
  return out;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_POLYTOMOUS_CML_REFERENCE_H_

// Test support: the conditional Rasch model evaluated by brute force, summing
// over all 2^k response patterns (k up to about 20), in long double. Slow and
// obviously correct; the production routines must agree with it to rounding.
#ifndef PROX_SUPPORT_CML_REFERENCE_H_
#define PROX_SUPPORT_CML_REFERENCE_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace prox::testing {

// gamma_r of the parameters e, r = 0 .. k, each pattern's product summed.
inline std::vector<long double> BruteGamma(const std::vector<double>& e) {
  const std::size_t k = e.size();
  std::vector<long double> gamma(k + 1, 0.0L);
  for (std::uint64_t x = 0; x < (std::uint64_t{1} << k); ++x) {
    long double product = 1;
    std::size_t r = 0;
    for (std::size_t i = 0; i < k; ++i) {
      if (x >> i & 1) product *= e[i], ++r;
    }
    gamma[r] += product;
  }
  return gamma;
}

inline std::vector<double> Without(std::vector<double> e, std::size_t i) {
  e.erase(e.begin() + static_cast<std::ptrdiff_t>(i));
  return e;
}

inline std::vector<double> EpsilonOf(const std::vector<double>& difficulty) {
  std::vector<double> e;
  for (double d : difficulty) e.push_back(std::exp(-d));
  return e;
}

// P(item i right | score r) = e_i gamma^(i)_{r-1} / gamma_r, r = 0 .. k.
inline std::vector<long double> BruteRight(const std::vector<double>& e, std::size_t i) {
  const std::vector<long double> gamma = BruteGamma(e), without = BruteGamma(Without(e, i));
  std::vector<long double> p(e.size() + 1, 0.0L);
  for (std::size_t r = 1; r <= e.size(); ++r) p[r] = e[i] * without[r - 1] / gamma[r];
  return p;
}

// P(item i wrong | score r) = gamma^(i)_r / gamma_r, r = 0 .. k.
inline std::vector<long double> BruteWrong(const std::vector<double>& e, std::size_t i) {
  const std::vector<long double> gamma = BruteGamma(e), without = BruteGamma(Without(e, i));
  std::vector<long double> p(e.size() + 1, 0.0L);
  for (std::size_t r = 0; r < e.size(); ++r) p[r] = without[r] / gamma[r];
  return p;
}

// P(items i and j right | score r), i != j, r = 0 .. k.
inline std::vector<long double> BruteBothRight(const std::vector<double>& e, std::size_t i,
                                               std::size_t j) {
  const std::vector<long double> gamma = BruteGamma(e);
  const std::vector<long double> without =
      BruteGamma(Without(Without(e, std::max(i, j)), std::min(i, j)));
  std::vector<long double> p(e.size() + 1, 0.0L);
  for (std::size_t r = 2; r <= e.size(); ++r) p[r] = e[i] * e[j] * without[r - 2] / gamma[r];
  return p;
}

// Sufficient statistics of a 0/1 matrix (one string a subject): the item
// totals over the subjects with 0 < r < k, and the score counts r = 0 .. k.
struct BruteStatistics {
  std::vector<std::uint32_t> totals, counts;
};

inline BruteStatistics StatisticsOf(const std::vector<std::string>& rows, std::size_t k) {
  BruteStatistics s{std::vector<std::uint32_t>(k, 0), std::vector<std::uint32_t>(k + 1, 0)};
  for (const std::string& row : rows) {
    std::size_t r = 0;
    for (char c : row) r += c == '1';
    ++s.counts[r];
    if (r == 0 || r == k) continue;
    for (std::size_t i = 0; i < k; ++i) s.totals[i] += row[i] == '1';
  }
  return s;
}

// The conditional log-likelihood summed subject by subject:
// log(prod e^x / gamma_r) for each subject.
inline long double BruteLogLikelihood(const std::vector<std::string>& rows,
                                      const std::vector<double>& difficulty) {
  const std::vector<double> e = EpsilonOf(difficulty);
  const std::vector<long double> gamma = BruteGamma(e);
  long double log_l = 0;
  for (const std::string& row : rows) {
    std::size_t r = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (row[i] == '1') log_l -= difficulty[i], ++r;
    }
    log_l -= std::log(gamma[r]);
  }
  return log_l;
}

// The CML estimates by the fixed-point iteration d_i <- d_i + log(E_i / s_i)
// (the expected totals E by brute force), which converges to the solution of
// E = s when it exists; centred to sum 0.
inline std::vector<double> BruteCml(const BruteStatistics& s) {
  const std::size_t k = s.totals.size();
  std::vector<double> d(k, 0.0);
  for (int iteration = 0; iteration < 200000; ++iteration) {
    const std::vector<double> e = EpsilonOf(d);
    double worst = 0;
    std::vector<double> step(k);
    for (std::size_t i = 0; i < k; ++i) {
      const std::vector<long double> p = BruteRight(e, i);
      long double expected = 0;
      for (std::size_t r = 1; r < k; ++r) expected += s.counts[r] * p[r];
      step[i] = static_cast<double>(std::log(expected / s.totals[i]));
      worst = std::max(worst, std::abs(static_cast<double>(expected) - s.totals[i]));
    }
    for (std::size_t i = 0; i < k; ++i) d[i] += step[i];
    if (worst < 1e-11) break;
  }
  double mean = 0;
  for (double x : d) mean += x / static_cast<double>(k);
  for (double& x : d) x -= mean;
  return d;
}

// Fischer's (1981) condition for a finite, unique CML maximum: the directed
// graph of the items, with an edge i -> j when some subject has i right and
// j wrong, is strongly connected (every item reaches every other).
inline bool BruteHasFiniteMaximum(const std::vector<std::string>& rows, std::size_t k) {
  std::vector<std::vector<bool>> reach(k, std::vector<bool>(k, false));
  for (std::size_t i = 0; i < k; ++i) reach[i][i] = true;
  for (const std::string& row : rows) {
    for (std::size_t i = 0; i < k; ++i) {
      for (std::size_t j = 0; j < k; ++j) {
        if (row[i] == '1' && row[j] == '0') reach[i][j] = true;
      }
    }
  }
  for (std::size_t via = 0; via < k; ++via) {
    for (std::size_t i = 0; i < k; ++i) {
      for (std::size_t j = 0; j < k; ++j) {
        if (reach[i][via] && reach[via][j]) reach[i][j] = true;
      }
    }
  }
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 0; j < k; ++j) {
      if (!reach[i][j]) return false;
    }
  }
  return true;
}

// The information matrix sum_r n_r Cov(x_i, x_j | r) by brute force.
inline std::vector<std::vector<long double>> BruteInformation(
    const BruteStatistics& s, const std::vector<double>& difficulty) {
  const std::size_t k = difficulty.size();
  const std::vector<double> e = EpsilonOf(difficulty);
  std::vector<std::vector<long double>> p(k), info(k, std::vector<long double>(k, 0.0L));
  for (std::size_t i = 0; i < k; ++i) p[i] = BruteRight(e, i);
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 0; j < k; ++j) {
      const std::vector<long double> both = i == j ? p[i] : BruteBothRight(e, i, j);
      for (std::size_t r = 1; r < k; ++r) info[i][j] += s.counts[r] * (both[r] - p[i][r] * p[j][r]);
    }
  }
  return info;
}

// The standard errors as eRm reports them for sum-zero difficulties: k - 1
// free parameters eta, item 1 = -(sum of the others), d = W eta; the
// covariance W (W' I W)^-1 W', its inverse by Gauss-Jordan elimination.
inline std::vector<double> BruteSumZeroErrors(const std::vector<std::vector<long double>>& info) {
  const std::size_t k = info.size(), m = k - 1;
  auto w = [](std::size_t i, std::size_t a) -> long double {
    return i == 0 ? -1.0L : (i == a + 1 ? 1.0L : 0.0L);
  };
  std::vector<std::vector<long double>> h(m, std::vector<long double>(2 * m, 0.0L));
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b < m; ++b) {
      for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = 0; j < k; ++j) h[a][b] += w(i, a) * info[i][j] * w(j, b);
      }
    }
    h[a][m + a] = 1;
  }
  for (std::size_t c = 0; c < m; ++c) {
    const long double pivot = h[c][c];
    for (long double& x : h[c]) x /= pivot;
    for (std::size_t row = 0; row < m; ++row) {
      if (row == c) continue;
      const long double factor = h[row][c];
      for (std::size_t col = 0; col < 2 * m; ++col) h[row][col] -= factor * h[c][col];
    }
  }
  std::vector<double> se(k);
  for (std::size_t i = 0; i < k; ++i) {
    long double v = 0;
    for (std::size_t a = 0; a < m; ++a) {
      for (std::size_t b = 0; b < m; ++b) v += w(i, a) * h[a][m + b] * w(i, b);
    }
    se[i] = static_cast<double>(std::sqrt(v));
  }
  return se;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_CML_REFERENCE_H_

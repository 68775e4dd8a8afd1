// Test support: the CML of an incomplete design computed directly, in long
// double: for every subject the symmetric functions of the items it
// answered, summed afresh (and afresh again without one item, or two, for
// the probabilities) for each set of items and score, then Newton's method to the exact maximum.
// Slow and obviously correct; EstimateTableCml must agree with it to 1e-8.
#ifndef PROX_SUPPORT_TABLE_CML_REFERENCE_H_
#define PROX_SUPPORT_TABLE_CML_REFERENCE_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "patterns/response_table.h"

namespace prox::testing {

// Subjects by items: '1' right, '0' wrong, '.' missing.
using IncompleteRows = std::vector<std::string>;

// gamma_0 .. gamma_n of the parameters, by adding the items one at a time.
inline std::vector<long double> DirectGamma(const std::vector<long double>& e) {
  std::vector<long double> g(e.size() + 1, 0.0L);
  g[0] = 1;
  for (std::size_t i = 0; i < e.size(); ++i) {
    for (std::size_t r = i + 1; r >= 1; --r) g[r] += e[i] * g[r - 1];
  }
  return g;
}

struct ReferenceDerivatives {
  long double log_l = 0;
  std::vector<long double> gradient;
  std::vector<long double> information;  // k x k
};

// log L, gradient and information over the subjects whose score is neither
// 0 nor their number of answers, items 0 .. k-1 of each row.
inline ReferenceDerivatives DirectDerivatives(const IncompleteRows& rows,
                                              const std::vector<long double>& d) {
  const std::size_t k = d.size();
  ReferenceDerivatives out;
  out.gradient.assign(k, 0.0L);
  out.information.assign(k * k, 0.0L);
  struct SubjectTerms {
    long double log_gamma = 0;
    std::vector<long double> pi, pair;  // pi_i; pi_ij - pi_i pi_j (i = j: pi_i (1 - pi_i))
  };
  std::map<std::string, SubjectTerms> cache;
  for (const std::string& row : rows) {
    std::vector<std::size_t> items;
    std::size_t r = 0;
    for (std::size_t i = 0; i < k; ++i) {
      if (row[i] == '.') continue;
      items.push_back(i);
      r += row[i] == '1';
    }
    if (r == 0 || r == items.size()) continue;
    // What a subject's items and score give: the same for every subject
    // with them, computed once.
    std::string key(row.size() + 1, '.');
    for (std::size_t i : items) key[i] = 'x';
    key[row.size()] = static_cast<char>(r);
    auto [at, fresh] = cache.try_emplace(key);
    SubjectTerms& t = at->second;
    if (fresh) {
      const auto e_without = [&](std::size_t skip1, std::size_t skip2) {
        std::vector<long double> e;
        for (std::size_t i : items) {
          if (i != skip1 && i != skip2) e.push_back(std::exp(-d[i]));
        }
        return e;
      };
      const std::size_t none = k;
      const long double gamma = DirectGamma(e_without(none, none))[r];
      t.log_gamma = std::log(gamma);
      t.pi.assign(k, 0.0L);
      t.pair.assign(k * k, 0.0L);
      for (std::size_t i : items) {
        t.pi[i] = std::exp(-d[i]) * DirectGamma(e_without(i, none))[r - 1] / gamma;
      }
      for (std::size_t i : items) {
        t.pair[i * k + i] = t.pi[i] * (1 - t.pi[i]);
        for (std::size_t j : items) {
          if (j == i) continue;
          const long double both = r < 2 ? 0.0L
                                         : std::exp(-d[i]) * std::exp(-d[j]) *
                                               DirectGamma(e_without(i, j))[r - 2] / gamma;
          t.pair[i * k + j] = both - t.pi[i] * t.pi[j];
        }
      }
    }
    out.log_l -= t.log_gamma;
    for (std::size_t i : items) {
      if (row[i] == '1') out.log_l -= d[i], out.gradient[i] -= 1;
      out.gradient[i] += t.pi[i];
    }
    for (std::size_t i : items) {
      for (std::size_t j : items) out.information[i * k + j] += t.pair[i * k + j];
    }
  }
  return out;
}

// Solves (a + c 1 1') x = b by Gaussian elimination with partial pivoting.
inline std::vector<long double> SolveShifted(std::vector<long double> a, std::vector<long double> b,
                                             long double c) {
  const std::size_t k = b.size();
  for (long double& x : a) x += c;
  for (std::size_t col = 0; col < k; ++col) {
    std::size_t pivot = col;
    for (std::size_t row = col + 1; row < k; ++row) {
      if (std::fabs(a[row * k + col]) > std::fabs(a[pivot * k + col])) pivot = row;
    }
    for (std::size_t j = 0; j < k; ++j) std::swap(a[col * k + j], a[pivot * k + j]);
    std::swap(b[col], b[pivot]);
    for (std::size_t row = col + 1; row < k; ++row) {
      const long double f = a[row * k + col] / a[col * k + col];
      for (std::size_t j = col; j < k; ++j) a[row * k + j] -= f * a[col * k + j];
      b[row] -= f * b[col];
    }
  }
  std::vector<long double> x(k);
  for (std::size_t row = k; row-- > 0;) {
    long double s = b[row];
    for (std::size_t j = row + 1; j < k; ++j) s -= a[row * k + j] * x[j];
    x[row] = s / a[row * k + row];
  }
  return x;
}

struct ReferenceEstimate {
  std::vector<double> difficulty, se;
  double log_l = 0;
};

// Newton's method from 0 to a gradient below 1e-15 (sum-zero difficulties),
// SEs from the Moore-Penrose inverse of the information there.
inline ReferenceEstimate DirectMaximum(const IncompleteRows& rows, std::size_t k) {
  std::vector<long double> d(k, 0.0L);
  ReferenceDerivatives at = DirectDerivatives(rows, d);
  for (int iteration = 0; iteration < 100; ++iteration) {
    long double largest = 0;
    for (long double g : at.gradient) largest = std::max(largest, std::fabs(g));
    if (largest < 1e-15L) break;
    const std::vector<long double> step = SolveShifted(at.information, at.gradient, 1.0L);
    long double mean = 0;
    for (std::size_t i = 0; i < k; ++i) d[i] += step[i], mean += d[i];
    for (long double& x : d) x -= mean / k;
    at = DirectDerivatives(rows, d);
  }
  ReferenceEstimate out;
  out.log_l = static_cast<double>(at.log_l);
  // The inverse's diagonal: (I + 1 1')^-1 e_i, less 1 / k^2.
  for (std::size_t i = 0; i < k; ++i) {
    out.difficulty.push_back(static_cast<double>(d[i]));
    std::vector<long double> unit(k, 0.0L);
    unit[i] = 1;
    const long double diagonal = SolveShifted(at.information, unit, 1.0L)[i];
    out.se.push_back(static_cast<double>(std::sqrt(diagonal - 1.0L / (k * k))));
  }
  return out;
}

// The rows as a response table (items named I1, I2, ...).
inline ResponseTable TableOf(const IncompleteRows& rows) {
  ResponseTable t;
  t.SubjectCount = static_cast<std::uint32_t>(rows.size());
  t.ItemCount = rows.empty() ? 0 : static_cast<std::uint32_t>(rows[0].size());
  t.ItemNames.push_back("");
  for (std::uint32_t j = 1; j <= t.ItemCount; ++j) {
    std::string name(1, 'I');
    name.append(std::to_string(j));
    t.ItemNames.push_back(name);
  }
  for (const std::string& row : rows) {
    for (char c : row) {
      const std::uint8_t x = c == '.' ? kMissingAnswer : static_cast<std::uint8_t>(c - '0');
      t.Answers.push_back(x);
      t.MissingCount += x == kMissingAnswer;
      if (x != kMissingAnswer) t.MaxAnswer = std::max(t.MaxAnswer, x);
    }
  }
  return t;
}

// Rasch answers (abilities N(0, 1), the difficulties given), each missing
// with probability `missing`, from a fixed seed.
inline IncompleteRows SimulateIncomplete(const std::vector<double>& difficulty,
                                         std::size_t subjects, double missing, unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> ability(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  IncompleteRows rows;
  for (std::size_t v = 0; v < subjects; ++v) {
    const double theta = ability(random);
    std::string row;
    for (double d : difficulty) {
      const char x = uniform(random) < 1.0 / (1.0 + std::exp(d - theta)) ? '1' : '0';
      row += uniform(random) < missing ? '.' : x;
    }
    rows.push_back(row);
  }
  return rows;
}

// Rows without the answers of the items not in `keep` (by position).
inline IncompleteRows Columns(const IncompleteRows& rows, const std::vector<std::size_t>& keep) {
  IncompleteRows out;
  for (const std::string& row : rows) {
    std::string r;
    for (std::size_t i : keep) r += row[i];
    out.push_back(r);
  }
  return out;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_TABLE_CML_REFERENCE_H_

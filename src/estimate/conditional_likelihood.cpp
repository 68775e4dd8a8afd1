#include "estimate/conditional_likelihood.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/parallel.h"
#include "estimate/dot_tile.h"
#include "estimate/symmetric_functions.h"
#include "estimate/triangle_rows.h"

namespace prox {
namespace {

// Parameters within this relative distance take the O(k) pair term.
constexpr double kClosePair = 1e-3;

std::vector<double> Epsilon(std::span<const double> difficulty) {
  std::vector<double> e(difficulty.size());
  for (std::size_t i = 0; i < e.size(); ++i) e[i] = std::exp(-difficulty[i]);
  return e;
}

double LogLikelihood(const SymmetricFunctions& f, std::span<const double> difficulty,
                     const CmlStatistics& data) {
  const std::size_t k = difficulty.size();
  double log_l = 0;
  for (std::size_t i = 0; i < k; ++i) log_l -= data.ItemTotals[i] * difficulty[i];
  for (std::size_t r = 1; r < k; ++r) log_l -= data.ScoreCounts[r] * f.LogGamma[r];
  return log_l;
}

// The scores 1 .. k-1 that some subject has.
std::vector<std::size_t> ScoresPresent(const CmlStatistics& data) {
  std::vector<std::size_t> scores;
  const std::size_t k = data.ItemTotals.size();
  for (std::size_t r = 1; r < k; ++r) {
    if (data.ScoreCounts[r] > 0) scores.push_back(r);
  }
  return scores;
}

// What the information needs besides the gradient: by item and score present,
// pi_ri scaled by sqrt(n_r) (rows padded to a multiple of 4 with zeros), and
// the diagonal sum_r n_r pi_ri (1 - pi_ri).
struct ItemTerms {
  std::vector<double> expected;
  std::vector<double> scaled_right;
  std::vector<double> variance;
};

std::size_t Padded(std::size_t k) { return (k + 3) / 4 * 4; }

// The expected totals, and with_information the rest of ItemTerms. Each
// item's terms are its own, so the items are shared out among threads.
ItemTerms ComputeItemTerms(Workers& workers, const SymmetricFunctions& f,
                           std::span<const double> epsilon, const CmlStatistics& data,
                           std::span<const std::size_t> scores, bool with_information) {
  const std::size_t k = epsilon.size();
  const std::size_t n_scores = scores.size();
  ItemTerms terms;
  terms.expected.assign(k, 0.0);
  std::vector<double> count(n_scores), root(n_scores);
  for (std::size_t t = 0; t < n_scores; ++t) {
    count[t] = data.ScoreCounts[scores[t]];
    root[t] = std::sqrt(count[t]);
  }
  if (with_information) {
    terms.variance.assign(k, 0.0);
    terms.scaled_right.assign(Padded(k) * n_scores, 0.0);
  }
  // An item's curve: a division and a few operations per score.
  workers.For(k, 4 * k * (k + n_scores), [&](std::size_t begin, std::size_t end) {
    ItemCurve curve;
    for (std::size_t i = begin; i < end; ++i) {
      ComputeItemCurve(f.Ratio, epsilon[i], curve);
      double expected = 0;
      for (std::size_t t = 0; t < n_scores; ++t) expected += count[t] * curve.Right[scores[t]];
      terms.expected[i] = expected;
      if (!with_information) continue;
      double variance = 0;
      double* row = &terms.scaled_right[i * n_scores];
      for (std::size_t t = 0; t < n_scores; ++t) {
        const std::size_t r = scores[t];
        variance += count[t] * curve.Right[r] * curve.Wrong[r];
        row[t] = root[t] * curve.Right[r];
      }
      terms.variance[i] = variance;
    }
  });
  return terms;
}

bool IsClose(double a, double b) { return std::abs(a - b) <= kClosePair * std::max(a, b); }

// sum_r n_r pi_r,ij for items i and j with close parameters: pi_r,ij =
// pi_ri P(j right | score r-1 on the items other than i).
double PairSumDirect(std::span<const double> ratio_without_i, double epsilon_j,
                     const ItemCurve& curve_i, const CmlStatistics& data,
                     std::span<const std::size_t> scores, ItemCurve& curve_j) {
  ComputeItemCurve(ratio_without_i, epsilon_j, curve_j);
  double sum = 0;
  for (std::size_t r : scores) sum += data.ScoreCounts[r] * curve_i.Right[r] * curve_j.Right[r - 1];
  return sum;
}

// Into row i of the upper triangle (j > i): sum_r n_r pi_r,ij. The direct
// term depends on item j only through its parameter, so a row computes it
// once for each distinct parameter (tied items, as at a start from equal
// totals). The buffers are the caller's, reused from row to row.
struct PairBuffers {
  ItemCurve curve_i, curve_j;
  std::vector<double> ratio_without_i;
  std::map<double, double> direct;
};

void AddPairSums(std::size_t i, const SymmetricFunctions& f, std::span<const double> epsilon,
                 const CmlStatistics& data, std::span<const std::size_t> scores,
                 std::span<const double> expected, PairBuffers& b, std::vector<double>& info) {
  const std::size_t k = epsilon.size();
  b.direct.clear();
  for (std::size_t j = i + 1; j < k; ++j) {
    const double ei = epsilon[i], ej = epsilon[j];
    if (!IsClose(ei, ej)) {
      info[i * k + j] = (ej * expected[i] - ei * expected[j]) / (ej - ei);
      continue;
    }
    if (b.direct.empty()) {
      ComputeItemCurve(f.Ratio, ei, b.curve_i);
      RemoveItem(b.curve_i, ei, b.ratio_without_i);
    }
    const auto [at, added] = b.direct.try_emplace(ej, 0.0);
    if (added) {
      at->second = PairSumDirect(b.ratio_without_i, ej, b.curve_i, data, scores, b.curve_j);
    }
    info[i * k + j] = at->second;
  }
}

// Subtracts from rows ib .. ib+3 of the upper triangle (j > i) the dot
// products of those rows of q with the rows j of q (n columns, rows padded
// to a multiple of 4), tile by tile.
void SubtractGramRows(std::size_t ib, std::span<const double> q, std::size_t k, std::size_t n,
                      std::vector<double>& info) {
  const std::size_t padded = Padded(k);
  double s[4][4];
  for (std::size_t jb = ib; jb < padded; jb += 4) {
    DotTile(&q[ib * n], n, &q[jb * n], n, n, s);
    for (std::size_t u = 0; u < 4; ++u) {
      for (std::size_t v = 0; v < 4; ++v) {
        const std::size_t i = ib + u, j = jb + v;
        if (i < j && j < k) info[i * k + j] -= s[u][v];
      }
    }
  }
}

// The upper triangle four rows at a time, the rows shared out among threads
// (each element is computed whole by one of them), then mirrored.
std::vector<double> Information(Workers& workers, const SymmetricFunctions& f,
                                std::span<const double> epsilon, const CmlStatistics& data,
                                std::span<const std::size_t> scores, const ItemTerms& terms) {
  const std::size_t k = epsilon.size();
  const std::size_t n = scores.size();
  std::vector<double> info(k * k, 0.0);
  const std::size_t tile_rows = Padded(k) / 4;
  // A pair: a few operations for the quotient and n products for the Gram term.
  ForEachTriangleRow(workers, tile_rows, k * k / 2 * (n + 4), [&](std::size_t t) {
    PairBuffers buffers;
    for (std::size_t i = 4 * t; i < 4 * t + 4 && i < k; ++i) {
      AddPairSums(i, f, epsilon, data, scores, terms.expected, buffers, info);
    }
    SubtractGramRows(4 * t, terms.scaled_right, k, n, info);
  });
  for (std::size_t i = 0; i < k; ++i) {
    info[i * k + i] = terms.variance[i];
    for (std::size_t j = i + 1; j < k; ++j) info[j * k + i] = info[i * k + j];
  }
  return info;
}

}  // namespace

double ConditionalLogLikelihood(std::span<const double> difficulty, const CmlStatistics& data) {
  return LogLikelihood(ComputeSymmetricFunctions(Epsilon(difficulty)), difficulty, data);
}

CmlDerivatives ComputeCmlDerivatives(Workers& workers, std::span<const double> difficulty,
                                     const CmlStatistics& data, bool with_information) {
  const std::vector<double> epsilon = Epsilon(difficulty);
  const SymmetricFunctions f = ComputeSymmetricFunctions(epsilon);
  const std::vector<std::size_t> scores = ScoresPresent(data);
  const ItemTerms terms = ComputeItemTerms(workers, f, epsilon, data, scores, with_information);
  CmlDerivatives d;
  d.LogLikelihood = LogLikelihood(f, difficulty, data);
  d.Gradient.resize(difficulty.size());
  for (std::size_t i = 0; i < difficulty.size(); ++i) {
    d.Gradient[i] = terms.expected[i] - data.ItemTotals[i];
  }
  if (with_information) d.Information = Information(workers, f, epsilon, data, scores, terms);
  return d;
}

}  // namespace prox

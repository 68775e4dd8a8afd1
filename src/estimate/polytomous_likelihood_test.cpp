/*
 * Checks ComputePolytomousDerivatives in two independent ways. The first test rebuilds log L, the
 * expected counts and chosen information entries from plain long double polynomial products, at a
 * size that strains the scaling of the double arithmetic. The second compares the gradient and the
 * whole information matrix with central differences of the function's own results, so it tests
 * their consistency rather than their absolute values. Both build their designs by hand, without a
 * response table, and so must keep offsets, totals and score counts the right length themselves.
 */
#include "estimate/polytomous_likelihood.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"

namespace prox {
namespace {

// One group of every item, by hand: tops and scores.
PolytomousDesign OneGroup(const std::vector<std::uint32_t>& tops,
                          const std::vector<std::uint32_t>& score_counts) {
  // Tops {2, 3, 1, 2} give offsets {0, 2, 5, 6, 8}. The totals stay zero unless the caller sets
  // them, which leaves the gradient as minus the expected counts.
  PolytomousDesign d;
  d.Top = tops;
  d.Offset.assign(tops.size() + 1, 0);
  for (std::size_t p = 0; p < tops.size(); ++p) d.Offset[p + 1] = d.Offset[p] + tops[p];
  d.CategoryTotals.assign(d.Offset.back(), 0);
  d.ZeroTotals.assign(tops.size(), 0);
  PolytomousGroup g;
  for (std::size_t p = 0; p < tops.size(); ++p) g.Items.push_back(static_cast<std::uint32_t>(p));
  g.ScoreCounts = score_counts;
  d.Groups.push_back(g);
  return d;
}

// The product of the items' polynomials in long double, which needs no
// scaling at these sizes, leaving out the items `without`.
std::vector<long double> Product(const PolytomousDesign& d, const std::vector<double>& beta,
                                 std::size_t without_a, std::size_t without_b) {
  // Starts from the constant polynomial 1. Each item kept raises the degree by its top, so entry r
  // ends as gamma_r and the size is the sum of the tops kept plus 1.
  std::vector<long double> g{1.0L};
  for (std::size_t p = 0; p < d.Top.size(); ++p) {
    if (p == without_a || p == without_b) continue;
    std::vector<long double> next(g.size() + d.Top[p], 0.0L);
    for (std::size_t h = 0; h <= d.Top[p]; ++h) {
      const long double e =
          h == 0 ? 1.0L : std::exp(static_cast<long double>(beta[d.Offset[p] + h - 1]));
      for (std::size_t s = 0; s < g.size(); ++s) next[s + h] += e * g[s];
    }
    g = next;
  }
  return g;
}

// Needs h >= 1: category 0 has no parameter, and h = 0 would read the entry before this item's
// first.
long double E(const PolytomousDesign& d, const std::vector<double>& beta, std::size_t p,
              std::size_t h) {
  return std::exp(static_cast<long double>(beta[d.Offset[p] + h - 1]));
}

// 100 items of 10 categories, scores to 900, thresholds spread over about
// 8 logits and locations over 5: log L, the gradient and entries of the
// information against long double sums.
TEST(PolytomousLikelihood, StableToAHundredItemsOfTenCategories) {
  const std::size_t k = 100, m = 9;
  std::mt19937_64 random(11);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> beta;
  for (std::size_t p = 0; p < k; ++p) {
    const double location = 1.5 * normal(random);
    double b = 0;
    for (std::size_t h = 1; h <= m; ++h) {
      // Each beta accumulates the negated steps up to h. The spread term runs from -3.2 at h = 1
      // to 3.2 at h = 9.
      b -= location + 0.8 * (static_cast<double>(h) - 5) + 0.5 * normal(random);
      beta.push_back(b);
    }
  }
  std::vector<std::uint32_t> counts(k * m + 1, 0);
  // Scores 0 and 900 keep a count of 0, as a design requires; between them the counts cycle 2, 3,
  // 1.
  for (std::size_t r = 1; r < counts.size() - 1; ++r) counts[r] = 1 + r % 3;
  const PolytomousDesign d = OneGroup(std::vector<std::uint32_t>(k, m), counts);
  Workers workers(4);
  const PolytomousDerivatives got = ComputePolytomousDerivatives(workers, beta, d, true);
  // A position past the last item matches none in Product, so nothing is left out.
  const std::size_t none = k;
  const std::vector<long double> gamma = Product(d, beta, none, none);
  long double log_l = 0;
  // With zero totals, the term in T_jh beta_jh vanishes and only the log gamma sum remains.
  for (std::size_t r = 0; r < counts.size(); ++r) log_l -= counts[r] * std::log(gamma[r]);
  EXPECT_NEAR(got.LogLikelihood, static_cast<double>(log_l),
              1e-9 * std::abs(static_cast<double>(log_l)));
  const std::size_t n = d.ParameterCount();
  // Expected counts of a few items' categories (the gradient, as the totals are 0).
  for (std::size_t p : {std::size_t{0}, std::size_t{37}, std::size_t{99}}) {
    const std::vector<long double> without = Product(d, beta, p, none);
    for (std::size_t h = 1; h <= m; ++h) {
      long double expected = 0;
      for (std::size_t r = h; r < counts.size(); ++r) {
        // The other 99 items reach at most score 891, so for h = 1 the terms stop at r = 892.
        if (r - h < without.size())
          expected += counts[r] * E(d, beta, p, h) * without[r - h] / gamma[r];
      }
      const double g = got.Gradient[d.Offset[p] + h - 1];
      EXPECT_NEAR(-g, static_cast<double>(expected), 1e-10 * static_cast<double>(expected) + 1e-13)
          << "item " << p << " category " << h;
    }
  }
  // Entries of the information between two items and within one.
  const std::pair<std::size_t, std::size_t> pairs[] = {{0, 1}, {3, 71}, {50, 99}};
  for (const auto& [a, b] : pairs) {
    const std::vector<long double> wa = Product(d, beta, a, none), wb = Product(d, beta, b, none);
    const std::vector<long double> wab = Product(d, beta, a, b);
    for (std::size_t h : {std::size_t{1}, std::size_t{5}, std::size_t{9}}) {
      for (std::size_t g : {std::size_t{2}, std::size_t{9}}) {
        // The sums of the terms' sizes: the scale of the rounding of a
        // difference of sums, each of products of a hundred polynomials.
        long double info = 0, within = 0, info_size = 0, within_size = 0;
        for (std::size_t r = 0; r < counts.size(); ++r) {
          const long double pa =
              r >= h && r - h < wa.size() ? E(d, beta, a, h) * wa[r - h] / gamma[r] : 0;
          const long double pb =
              r >= g && r - g < wb.size() ? E(d, beta, b, g) * wb[r - g] / gamma[r] : 0;
          const long double pag =
              r >= g && r - g < wa.size() ? E(d, beta, a, g) * wa[r - g] / gamma[r] : 0;
          // Testing r >= h + g first keeps the unsigned subtraction from wrapping.
          const long double pab =
              r >= h + g && r - h - g < wab.size()
                  ? E(d, beta, a, h) * E(d, beta, b, g) * wab[r - h - g] / gamma[r]
                  : 0;
          info += counts[r] * (pab - pa * pb);
          // One subject cannot choose two categories of an item, so the joint probability is pa
          // when h equals g and 0 otherwise. Of the pairs tried, only 9, 9 reaches the first case.
          within += counts[r] * ((h == g ? pa : 0) - pa * pag);
          info_size += counts[r] * (pab + pa * pb);
          within_size += counts[r] * ((h == g ? pa : 0) + pa * pag);
        }
        const double got_ab = got.Information[(d.Offset[a] + h - 1) * n + d.Offset[b] + g - 1];
        const double got_aa = got.Information[(d.Offset[a] + h - 1) * n + d.Offset[a] + g - 1];
        EXPECT_NEAR(got_ab, static_cast<double>(info), 1e-11 * static_cast<double>(info_size))
            << a << "," << b << " " << h << "," << g;
        EXPECT_NEAR(got_aa, static_cast<double>(within), 1e-11 * static_cast<double>(within_size))
            << a << " " << h << "," << g;
      }
    }
  }
}

// The information is minus the derivative of the gradient, by central
// differences, on a small design of two groups.
TEST(PolytomousLikelihood, InformationIsTheGradientsDerivative) {
  PolytomousDesign d = OneGroup({2, 3, 1, 2}, {0, 3, 5, 4, 6, 2, 1, 2, 0});
  // These totals need not agree with the score counts: they enter log L linearly, so they shift
  // the gradient by a constant and leave the information unchanged.
  d.CategoryTotals = {10, 5, 8, 6, 3, 9, 11, 4};
  d.ZeroTotals = {7, 3, 9, 5};
  // Items 0, 2 and 3 have tops 2, 1 and 2, hence six score counts. Leaving out item 1 makes group
  // positions differ from design positions, so a mix-up of the two would show.
  d.Groups.push_back({{0, 2, 3}, {0, 2, 4, 3, 2, 0}});
  const std::vector<double> beta = {0.3, -0.2, 0.8, 0.1, -0.7, 0.4, -0.1, -0.9};
  Workers workers(2);
  const PolytomousDerivatives at = ComputePolytomousDerivatives(workers, beta, d, true);
  const std::size_t n = beta.size();
  for (std::size_t x = 0; x < n; ++x) {
    std::vector<double> up = beta, down = beta;
    up[x] += 1e-6, down[x] -= 1e-6;
    const auto gu = ComputePolytomousDerivatives(workers, up, d, false);
    const auto gd = ComputePolytomousDerivatives(workers, down, d, false);
    EXPECT_NEAR((gu.LogLikelihood - gd.LogLikelihood) / 2e-6, at.Gradient[x], 1e-7) << x;
    for (std::size_t y = 0; y < n; ++y) {
      // Running over both x and y covers both triangles of the matrix, and the entries within an
      // item as well as between items.
      EXPECT_NEAR(-(gu.Gradient[y] - gd.Gradient[y]) / 2e-6, at.Information[x * n + y], 1e-6)
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace prox

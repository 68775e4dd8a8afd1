#include "estimate/subject_probabilities.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/cml_reference.h"

namespace prox {
namespace {

using testing::BruteBothRight;
using testing::BruteGamma;
using testing::BruteRight;

struct Case {
  const char* name;
  std::vector<double> epsilon;
};

std::vector<Case> Cases() {
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<double> spread(-3, 3);
  std::vector<double> wide;
  for (int i = 0; i < 14; ++i) wide.push_back(std::exp(spread(random)));
  return {
      {"two items", {0.5, 2.0}},
      {"three equal", {1.0, 1.0, 1.0}},
      {"five spread", {0.1, 0.7, 1.0, 3.0, 20.0}},
      {"close neighbours", {0.5, 0.5000001, 0.50000015, 1.7, 4.0, 9.0}},
      {"fourteen random", wide},
      {"far apart", {1e-12, 1e-6, 1.0, 1e6, 1e12, 3.0, 0.2}},
  };
}

// Every score 1 .. n-1 of each case: the probabilities and log gamma_r
// against the sums over all patterns, and every pair whose members are
// neighbours or one apart.
TEST(SubjectProbabilities, AgreeWithTheSumsOverAllPatterns) {
  for (const Case& c : Cases()) {
    const std::size_t n = c.epsilon.size();
    const std::vector<long double> gamma = BruteGamma(c.epsilon);
    std::vector<ItemPair> pairs;
    for (std::uint32_t p = 0; p + 1 < n; ++p) {
      pairs.push_back({p, p + 1});
      if (p + 2 < n) pairs.push_back({p, p + 2});
    }
    SubjectScratch scratch;
    for (std::uint32_t r = 1; r < n; ++r) {
      std::vector<double> right(n), both(pairs.size());
      const double log_gamma = SubjectProbabilities(c.epsilon, r, right, pairs, both, scratch);
      EXPECT_NEAR(log_gamma, std::log(static_cast<double>(gamma[r])),
                  1e-13 * std::max(1.0, std::abs(log_gamma)))
          << c.name << " r " << r;
      for (std::size_t t = 0; t < n; ++t) {
        const double want = static_cast<double>(BruteRight(c.epsilon, t)[r]);
        EXPECT_NEAR(right[t], want, 1e-13 * want + 1e-300) << c.name << " r " << r << " item " << t;
      }
      for (std::size_t p = 0; p < pairs.size(); ++p) {
        const double want =
            static_cast<double>(BruteBothRight(c.epsilon, pairs[p].First, pairs[p].Second)[r]);
        EXPECT_NEAR(both[p], want, 1e-13 * want + 1e-300)
            << c.name << " r " << r << " pair " << pairs[p].First << "," << pairs[p].Second;
      }
    }
  }
}

// A thousand items spanning 12 logits: the functions pass any double's
// range and are rescaled; the probabilities still sum to the score, and
// agree with the direct sums of long double functions.
TEST(SubjectProbabilities, KeepThousandsOfItemsInRange) {
  const std::size_t n = 1000;
  std::vector<double> e(n);
  for (std::size_t i = 0; i < n; ++i) e[i] = std::exp(-6.0 + 12.0 * i / (n - 1));
  std::vector<long double> g(n + 1, 0.0L);
  g[0] = 1;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t r = i + 1; r >= 1; --r) g[r] += e[i] * g[r - 1];
  }
  SubjectScratch scratch;
  for (std::uint32_t r : {1u, 10u, 500u, 990u, 999u}) {
    std::vector<double> right(n);
    const double log_gamma = SubjectProbabilities(e, r, right, {}, {}, scratch);
    EXPECT_NEAR(log_gamma, static_cast<double>(std::log(g[r])), 1e-12 * std::abs(log_gamma))
        << "r " << r;
    double sum = 0;
    for (double p : right) sum += p;
    EXPECT_NEAR(sum, r, 1e-10 * r) << "r " << r;
    // Item 0 (the hardest) and item 999 (the easiest) by their leave-one-out.
    for (std::size_t t : {std::size_t{0}, n / 2, n - 1}) {
      std::vector<long double> without(n, 0.0L);
      without[0] = 1;
      std::size_t added = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (i == t) continue;
        ++added;
        for (std::size_t s = added; s >= 1; --s) without[s] += e[i] * without[s - 1];
      }
      const double want = static_cast<double>(e[t] * without[r - 1] / g[r]);
      EXPECT_NEAR(right[t], want, 1e-11 * want) << "r " << r << " item " << t;
    }
  }
}

}  // namespace
}  // namespace prox

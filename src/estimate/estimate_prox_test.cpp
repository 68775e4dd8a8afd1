/*
 * Checks EstimateProx on small examples with known four-decimal results, on random matrices set
 * against the reference EvaluateProx, and on data that yield a reason instead of estimates. Each
 * test builds a PatternSet, runs the estimator and takes the wanted alternative out of the
 * returned variant with std::get_if. That pointer is null when the variant holds the other
 * alternative, so a test must stop or skip the trial before dereferencing it. Item arrays are
 * indexed from 1, leaving entry 0 to no item, while entry 0 of Beta and SeBeta belongs to the
 * score 0.
 */
#include "estimate/estimate_prox.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "base/parallel.h"
#include "support/hand_built.h"
#include "support/prox_reference.h"

namespace prox::testing {
namespace {

// A value to four decimals, as the hand-checked examples give it.
std::string Four(double x) {
  char text[64];
  // The text keeps the sign of a value that rounds to zero: -0.00001 becomes "-0.0000", which does
  // not match "0.0000".
  std::snprintf(text, sizeof text, "%.4f", x);
  return text;
}

// The wanted value is text, so a match means equality after rounding to four decimals, not
// closeness within a tolerance.
struct Value {
  const char* name;
  double got;
  std::string want;
};

// EXPECT rather than ASSERT, so one run reports every value that differs, each by its name.
void ExpectValues(const std::vector<Value>& values) {
  for (const Value& v : values) EXPECT_EQ(Four(v.got), v.want) << v.name;
}

using Outcome = std::variant<ProxEstimates, NoEstimate>;

// With k = 2 the only score between the extremes is 1, whose logit is log(1 / 1) = 0. The score
// variance V is then 0, so the item expansion is exactly 1 and the difficulties are the centred
// logits themselves.
TEST(EstimateProxTest, TwoItemExample) {
  Workers workers(8);
  const Outcome outcome = EstimateProx(workers, PatternSetOf(2, Patterns{{"10", 3}, {"01", 1}}));
  const ProxEstimates* e = std::get_if<ProxEstimates>(&outcome);
  ASSERT_NE(e, nullptr);
  const ProxEstimates& r = *e;
  EXPECT_EQ(r.Screening.ItemScore[1], 3u);
  EXPECT_EQ(r.Screening.ItemScore[2], 1u);
  EXPECT_EQ(r.ScoreFreq[1], 4u);
  // U = 2 x 1.0986^2 / (2 - 1) = 2.4139, so the person expansion is sqrt(1 + 2.4139 / 2.89) =
  // 1.3547. SeDelta is sqrt(4 / (3 x 1)) = 1.1547 for both items, and SeBeta[1] is sqrt(2 / (1 x
  // 1)) x 1.3547 = 1.9159.
  ExpectValues({
      {"ItemLogit[1]", r.ItemLogit[1], Four(std::log(1.0 / 3))},
      {"ItemLogit[2]", r.ItemLogit[2], Four(std::log(3.0))},
      {"ItemLogitMean", r.ItemLogitMean, "0.0000"},
      {"ItemLogitVar", r.ItemLogitVar, "2.4139"},
      {"ScoreLogit[1]", r.ScoreLogit[1], "0.0000"},
      {"ScoreLogitVar", r.ScoreLogitVar, "0.0000"},
      {"PersonExpansion", r.PersonExpansion, "1.3547"},
      {"ItemExpansion", r.ItemExpansion, "1.0000"},
      {"Delta[1]", r.Delta[1], "-1.0986"},
      {"Delta[2]", r.Delta[2], "1.0986"},
      {"SeDelta[1]", r.SeDelta[1], "1.1547"},
      {"SeDelta[2]", r.SeDelta[2], "1.1547"},
      {"Beta[1]", r.Beta[1], "0.0000"},
      {"SeBeta[1]", r.SeBeta[1], "1.9159"},
  });
}

// Here both spreads are above 0, so each expansion factor depends on U and V together: the shared
// divisor is 1 - 1.0701 x 0.5765 / 8.3521 = 0.9261.
TEST(EstimateProxTest, ThreeItemExample) {
  Workers workers(8);
  const Outcome outcome = EstimateProx(
      workers, PatternSetOf(3, Patterns{{"100", 2}, {"010", 1}, {"110", 1}, {"011", 1}}));
  const ProxEstimates* e = std::get_if<ProxEstimates>(&outcome);
  ASSERT_NE(e, nullptr);
  const ProxEstimates& r = *e;
  EXPECT_EQ(r.Screening.ItemScore, (std::vector<std::uint32_t>{0, 3, 3, 1}));
  EXPECT_EQ(r.ScoreFreq[1], 3u);
  EXPECT_EQ(r.ScoreFreq[2], 2u);
  EXPECT_EQ(r.ScoredCount, 5u);
  // Difficulties are centred before they are widened, abilities are not: Delta[3] = (1.3863 -
  // 0.1918) x 1.1381 = 1.3594, but Beta[1] = 1.2164 x -0.6931 = -0.8431 although the score-logit
  // mean is -0.1386.
  ExpectValues({
      {"ItemLogitMean", r.ItemLogitMean, "0.1918"},
      {"ItemLogitVar", r.ItemLogitVar, "1.0701"},
      {"ScoreLogit[1]", r.ScoreLogit[1], "-0.6931"},
      {"ScoreLogit[2]", r.ScoreLogit[2], "0.6931"},
      {"ScoreLogitMean", r.ScoreLogitMean, "-0.1386"},
      {"ScoreLogitVar", r.ScoreLogitVar, "0.5765"},
      {"PersonExpansion", r.PersonExpansion, "1.2164"},
      {"ItemExpansion", r.ItemExpansion, "1.1381"},
      {"Delta[1]", r.Delta[1], "-0.6797"},
      {"Delta[2]", r.Delta[2], "-0.6797"},
      {"Delta[3]", r.Delta[3], "1.3594"},
      {"SeDelta[1]", r.SeDelta[1], "1.0389"},
      {"SeDelta[2]", r.SeDelta[2], "1.0389"},
      {"SeDelta[3]", r.SeDelta[3], "1.2724"},
      {"Beta[1]", r.Beta[1], "-0.8431"},
      {"Beta[2]", r.Beta[2], "0.8431"},
      {"SeBeta[1]", r.SeBeta[1], "1.4898"},
      {"SeBeta[2]", r.SeBeta[2], "1.4898"},
  });
}

// A score inside 1..ItemCount-1 that no one has gets its logit, adds
// nothing to the mean and variance, and keeps Beta 0.
TEST(EstimateProxTest, UnobservedScoreKeepsBetaZero) {
  Workers workers(8);
  const Outcome with = EstimateProx(
      workers,
      PatternSetOf(4, Patterns{{"1000", 2}, {"0100", 1}, {"1110", 1}, {"0011", 1}, {"0111", 1}}));
  const ProxEstimates* f = std::get_if<ProxEstimates>(&with);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ScoreFreq[2], 1u);
  EXPECT_EQ(Four(f->ScoreLogit[2]), "0.0000");
  // The same but for the subject of score 2.
  const Outcome without = EstimateProx(
      workers, PatternSetOf(4, Patterns{{"1000", 2}, {"0100", 1}, {"1110", 1}, {"0111", 1}}));
  const ProxEstimates* g = std::get_if<ProxEstimates>(&without);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ScoreFreq[2], 0u);
  EXPECT_EQ(Four(g->ScoreLogit[2]), "0.0000");
  EXPECT_EQ(g->Beta[2], 0.0);
  // The reference takes one row per subject, so the pattern 1000 with frequency 2 is written
  // twice. Beta[1] and Beta[3] carry the person expansion, and so would show a score variance
  // disturbed by the empty score 2.
  const ProxReference ref = EvaluateProx({"1000", "1000", "0100", "1110", "0111"}, 4);
  EXPECT_NEAR(g->Beta[1], ref.beta.at(1), 1e-12);
  EXPECT_NEAR(g->Beta[3], ref.beta.at(3), 1e-12);
}

// Agreement with the direct evaluation of the formulas, on random data that
// screen out items now and then and so give patterns extreme on the items
// left; the difficulties of the items in the analysis average 0.
TEST(EstimateProxTest, AgreesWithTheFormulasOnRandomData) {
  Workers workers(8);
  // The fixed seed keeps the generator's sequence the same from run to run, which the minimum
  // counts at the end rely on.
  std::mt19937 random(20240517);
  int estimated = 0, screened = 0, adjusted = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const std::uint32_t items = 2 + random() % 9;
    const std::uint32_t subjects = 2 + random() % 40;
    const std::vector<std::string> rows = RandomRows(random, items, subjects);
    const PatternSet set = PatternSetOf(items, rows);
    const Outcome outcome = EstimateProx(workers, set);
    const ProxReference ref = EvaluateProx(rows, items);
    const ProxEstimates* e = std::get_if<ProxEstimates>(&outcome);
    ASSERT_EQ(e != nullptr, ref.estimated) << "trial " << trial;
    // Screened again here because an outcome without estimates holds only the reason, and the
    // number of items left must agree in those trials too.
    ASSERT_EQ(ScreenItems(workers, set).ActiveItemCount, ref.k) << "trial " << trial;
    if (!ref.estimated) continue;
    const ProxEstimates& r = *e;
    ASSERT_EQ(r.Screening.ActiveItemCount, ref.k) << "trial " << trial;
    ++estimated;
    screened += ref.k < items;
    EXPECT_EQ(r.ScoredCount, ref.ns) << "trial " << trial;
    double mean = 0;
    for (std::uint32_t j = 1; j <= items; ++j) {
      EXPECT_EQ(r.Screening.IsActive(j), ref.active[j - 1]) << "trial " << trial << " item " << j;
      EXPECT_NEAR(r.Delta[j], ref.delta[j - 1], 1e-9) << "trial " << trial << " item " << j;
      EXPECT_NEAR(r.SeDelta[j], ref.se_delta[j - 1], 1e-9) << "trial " << trial << " item " << j;
      // Only items in the analysis enter the mean; the adjusted difficulties of screened-out items
      // are measured from that centre without shifting it.
      if (r.Screening.IsActive(j)) mean += r.Delta[j] / r.Screening.ActiveItemCount;
    }
    EXPECT_NEAR(mean, 0.0, 1e-12) << "trial " << trial;
    for (const auto& [a, beta] : ref.beta) {
      // Counts the scores of 0 or k on the items left, whose measures come from the 0.3 adjustment
      // rather than from a score logit.
      adjusted += a == 0 || a == ref.k;
      EXPECT_NEAR(r.Beta[a], beta, 1e-9) << "trial " << trial << " score " << a;
      EXPECT_NEAR(r.SeBeta[a], ref.se_beta.at(a), 1e-9) << "trial " << trial << " score " << a;
    }
  }
  // The data must reach every path.
  EXPECT_GT(estimated, 100);
  EXPECT_GT(screened, 20);
  EXPECT_GT(adjusted, 10);
}

// Items screened out both ways, and patterns extreme on the items left at
// both ends (kScreenedRows).
TEST(EstimateProxTest, ExtremesOnTheItemsLeftGetTheAdjustedMeasure) {
  Workers workers(8);
  const Outcome outcome = EstimateProx(workers, PatternSetOf(5, kScreenedRows));
  const ProxEstimates* e = std::get_if<ProxEstimates>(&outcome);
  ASSERT_NE(e, nullptr);
  const ProxEstimates& r = *e;
  EXPECT_EQ(r.Screening.ActiveItemCount, 3u);
  // Items 4 and 5 were screened out and hold 0 here, even item 4, which everyone answered right;
  // AllRightItems is what tells the two kinds apart.
  EXPECT_EQ(r.Screening.ItemScore, (std::vector<std::uint32_t>{0, 4, 3, 3, 0, 0}));
  // Five of the seven subjects are scored. They account for 3 x 1 + 2 x 2 = 7 of the 4 + 3 + 3 =
  // 10 right answers on the items left, so the other two subjects scored 3 and 0.
  EXPECT_EQ(r.ScoredCount, 5u);
  EXPECT_EQ(r.ScoreFreq, (std::vector<std::uint32_t>{0, 3, 2, 0, 0, 0}));
  const double pe = r.PersonExpansion, ie = r.ItemExpansion;
  // a' = 0.3 for the score 0, k - 0.3 = 2.7 for the score k = 3.
  EXPECT_NEAR(r.Beta[0], pe * std::log(0.3 / 2.7), 1e-12);
  EXPECT_NEAR(r.SeBeta[0], std::sqrt(3 / (2.7 * 0.3)) * pe, 1e-12);
  // Swapping 0.3 and 2.7 negates the log-odds and leaves their product as it was, so the two
  // extremes mirror each other with equal errors.
  EXPECT_NEAR(r.Beta[3], -r.Beta[0], 1e-12);
  EXPECT_NEAR(r.SeBeta[3], r.SeBeta[0], 1e-12);
  // s' = N - 0.3 = 6.7 for the item all answered right, 0.3 for the one
  // none did; both stay out of the mean.
  EXPECT_NEAR(r.Delta[4], (std::log(0.3 / 6.7) - r.ItemLogitMean) * ie, 1e-12);
  EXPECT_NEAR(r.Delta[5], (std::log(6.7 / 0.3) - r.ItemLogitMean) * ie, 1e-12);
  EXPECT_NEAR(r.SeDelta[4], std::sqrt(7 / (0.3 * 6.7)) * ie, 1e-12);
  EXPECT_NEAR(r.SeDelta[5], r.SeDelta[4], 1e-12);
  EXPECT_NEAR(r.Delta[1] + r.Delta[2] + r.Delta[3], 0.0, 1e-15);
}

// The order of the checks decides the reason: items are counted before subjects, and the spread is
// looked at last. A lone subject, or one shared pattern, makes every item all right or all wrong,
// so it is reported as too few items.
TEST(EstimateProxTest, NoEstimateSaysWhy) {
  Workers workers(8);
  struct Case {
    const char* name;
    std::uint32_t items;
    Patterns patterns;
    NoEstimate want;
  } cases[] = {
      {"no valid subject", 3, {}, NoEstimate::kTooFewItems},
      {"one valid subject", 3, {{"110", 1}}, NoEstimate::kTooFewItems},
      {"all share one pattern", 3, {{"110", 4}}, NoEstimate::kTooFewItems},
      {"one item left", 3, {{"110", 1}, {"100", 1}}, NoEstimate::kTooFewItems},
      // Items 3 and 4 are right for all and none; on items 1 and 2 only
      // the subject of 1010 has a score between the extremes.
      {"one scored", 4, {{"1110", 1}, {"0010", 1}, {"1010", 1}}, NoEstimate::kTooFewSubjects},
      // U = 3.14 and V = 2.66: U x V = 8.38.
      {"spread too wide",
       6,
       {{"100000", 16}, {"111110", 17}, {"000001", 1}, {"011111", 1}},
       NoEstimate::kSpreadTooWide},
  };
  for (const Case& c : cases) {
    // In the last case 17 subjects score 1 and 18 score 5 out of 6, with logits of -1.6094 and
    // 1.6094, and the item scores run from 33 down to 2 of 35. That puts U x V only just past the
    // limit of 8.3521.
    const Outcome outcome = EstimateProx(workers, PatternSetOf(c.items, c.patterns));
    const NoEstimate* reason = std::get_if<NoEstimate>(&outcome);
    ASSERT_NE(reason, nullptr) << c.name;
    EXPECT_EQ(*reason, c.want) << c.name;
  }
}

}  // namespace
}  // namespace prox::testing

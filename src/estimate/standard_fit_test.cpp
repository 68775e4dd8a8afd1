#include "estimate/standard_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/bit_set.h"
#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/runtime_error.h"
#include "support/erm_fit_fixture.h"
#include "support/fit_patterns.h"
#include "support/fit_reference.h"

namespace prox::testing {
namespace {

const double kLn3 = std::log(3.0);

struct TermCase {
  double x;  // measure - difficulty
  double w, z2_wrong, z2_right, r2_wrong, r2_right, outfit_var, infit_var;
};

// P = 1/2, 3/4 and 1/4: W = 1/4 and 3/16; C = W (1 - 3W) = 1/16 and 21/256,
// so C / W^2 - 1 = 0 and 4/3, C - W^2 = 0 and 3/64.
TEST(ModelTermTest, HandCheckedTerms) {
  const TermCase cases[] = {
      {0, 0.25, 1, 1, 0.25, 0.25, 0, 0},
      {kLn3, 3.0 / 16, 3, 1.0 / 3, 9.0 / 16, 1.0 / 16, 4.0 / 3, 3.0 / 64},
      {-kLn3, 3.0 / 16, 1.0 / 3, 3, 1.0 / 16, 9.0 / 16, 4.0 / 3, 3.0 / 64},
  };
  for (const TermCase& c : cases) {
    for (double difficulty : {0.0, -1.5, 2.25}) {
      const ModelTerm t = MakeModelTerm(difficulty + c.x, difficulty);
      const std::string input = "x " + std::to_string(c.x) + " d " + std::to_string(difficulty);
      EXPECT_NEAR(t.W, c.w, 1e-15) << input;
      EXPECT_NEAR(t.Z2[0], c.z2_wrong, 1e-14) << input;
      EXPECT_NEAR(t.Z2[1], c.z2_right, 1e-14) << input;
      EXPECT_NEAR(t.R2[0], c.r2_wrong, 1e-15) << input;
      EXPECT_NEAR(t.R2[1], c.r2_right, 1e-15) << input;
      EXPECT_NEAR(t.OutfitVar, c.outfit_var, 1e-14) << input;
      EXPECT_NEAR(t.InfitVar, c.infit_var, 1e-15) << input;
    }
  }
}

// Far from the item and very near it the terms keep their relative digits:
// at |x| = 30, W = e^-30 / (1 + e^-30)^2 and C / W^2 - 1 = e^30 + e^-30 - 2;
// at |x| = 1e-9, C / W^2 - 1 = x^2 + x^4/12 and C - W^2 = W tanh(x/2)^2 =
// x^2/16 to 18 digits, which subtracting nearly equal numbers would lose.
TEST(ModelTermTest, FarFromTheItemAndNearIt) {
  const double far = std::exp(-30.0);
  const struct {
    double x, w, outfit_var, infit_var;
  } cases[] = {
      {30, far / ((1 + far) * (1 + far)), 1 / far - 2 + far, far * std::pow(std::tanh(15.0), 2)},
      {-30, far / ((1 + far) * (1 + far)), 1 / far - 2 + far, far * std::pow(std::tanh(15.0), 2)},
      {1e-9, 0.25, 1e-18, 1e-18 / 16},
      {-1e-9, 0.25, 1e-18, 1e-18 / 16},
  };
  for (const auto& c : cases) {
    const ModelTerm t = MakeModelTerm(c.x, 0);
    EXPECT_NEAR(t.W / c.w, 1, 1e-12) << "x " << c.x;
    EXPECT_NEAR(t.OutfitVar / c.outfit_var, 1, 1e-12) << "x " << c.x;
    EXPECT_NEAR(t.InfitVar / c.infit_var, 1, 1e-12) << "x " << c.x;
  }
}

TEST(FinishFitTest, UndefinedValues) {
  const MeanSquareFit none = FinishFit(FitSums{});
  EXPECT_TRUE(std::isnan(none.InfitMsq) && std::isnan(none.InfitZstd) &&
              std::isnan(none.OutfitMsq) && std::isnan(none.OutfitZstd));
  // Every P = 1/2: both mean squares are exactly 1 and q = 0.
  FitSums half;
  half.Add(MakeModelTerm(0.5, 0.5), true);
  half.Add(MakeModelTerm(-1, -1), false);
  const MeanSquareFit s = FinishFit(half);
  EXPECT_EQ(s.InfitMsq, 1);
  EXPECT_EQ(s.OutfitMsq, 1);
  EXPECT_TRUE(std::isnan(s.InfitZstd) && std::isnan(s.OutfitZstd));
}

struct Expected {
  double infit_msq, infit_zstd, outfit_msq, outfit_zstd;
};

void ExpectFit(const MeanSquareFit& got, const Expected& want, const std::string& what) {
  EXPECT_NEAR(got.InfitMsq, want.infit_msq, 1e-12) << what;
  EXPECT_NEAR(got.InfitZstd, want.infit_zstd, 1e-11) << what;
  EXPECT_NEAR(got.OutfitMsq, want.outfit_msq, 1e-12) << what;
  EXPECT_NEAR(got.OutfitZstd, want.outfit_zstd, 1e-11) << what;
}

// Items 1 and 2 of difficulty 0 and ln 3; item 3 is out of the analysis.
// A (measure ln 3, once) answers 101: P = 3/4 on item 1, 1/2 on item 2.
// B (measure 0, twice) answers 010: P = 1/2 on item 1, 1/4 on item 2.
// Terms (z^2, C/W^2, (x-P)^2, W, C-W^2): A1 right 1/3, 7/3, 1/16, 3/16, 3/64;
// A2 wrong and B1 wrong 1, 1, 1/4, 1/4, 0; B2 right 3, 7/3, 9/16, 3/16, 3/64.
//   A:  outfit (1/3 + 1)/2 = 2/3, q^2 = (7/3 + 1)/4 - 1/2 = 1/3;
//       infit (1/16 + 1/4)/(3/16 + 1/4) = 5/7, q^2 = (3/64)/(7/16)^2 = 12/49.
//   B:  outfit (1 + 3)/2 = 2, q^2 = 1/3; infit (13/16)/(7/16) = 13/7, q^2 = 12/49.
//   1:  outfit (1/3 + 2)/3 = 7/9, q^2 = (7/3 + 2)/9 - 1/3 = 4/27;
//       infit (1/16 + 2/4)/(3/16 + 2/4) = 9/11, q^2 = (3/64)/(11/16)^2 = 12/121.
//   2:  outfit (1 + 6)/3 = 7/3, q^2 = (1 + 14/3)/9 - 1/3 = 8/27;
//       infit (1/4 + 18/16)/(1/4 + 6/16) = 11/5, q^2 = (6/64)/(10/16)^2 = 6/25.
// zstd = (msq^(1/3) - 1)(3/q) + q/3 of each.
TEST(StandardFitTest, HandCheckedTwoPatternsTwoItems) {
  MemoryBudget memory;
  Workers workers(8);
  BitSet a(3), b(3);
  a.BitsSet(1);
  a.BitsSet(3);
  b.BitsSet(2);
  const std::vector<FitPattern> patterns = {{{a, 1}, 1, kLn3}, {{b, 1}, 2, 0.0}};
  const std::vector<double> difficulty = {0, kLn3, 5};
  const std::vector<std::uint8_t> in_analysis = {1, 1, 0};
  const StandardFit fit = ComputeStandardFit(workers, memory, patterns, {difficulty, in_analysis});
  ASSERT_EQ(fit.Patterns.size(), 2u);
  ASSERT_EQ(fit.Items.size(), 3u);
  ExpectFit(fit.Patterns[0], {5.0 / 7, -0.478218417238, 2.0 / 3, -0.464445084708}, "A");
  ExpectFit(fit.Patterns[1], {13.0 / 7, 1.554280594644, 2.0, 1.543039482854}, "B");
  ExpectFit(fit.Items[0], {9.0 / 11, -0.511397874218, 7.0 / 9, -0.498033302657}, "item 1");
  ExpectFit(fit.Items[1], {11.0 / 5, 2.004038480763, 7.0 / 3, 1.980086625906}, "item 2");
  EXPECT_TRUE(std::isnan(fit.Items[2].InfitMsq) && std::isnan(fit.Items[2].OutfitZstd));
}

// Random subjects: `by_score` gives every score one measure and sorts the
// patterns by score (rows shared); otherwise every subject has a measure of
// its own, in no order.
FitMatrix RandomMatrix(std::mt19937& random, bool by_score) {
  std::uniform_real_distribution<double> unit(0, 1), logit(-3, 3);
  const std::size_t items = 2 + random() % 14, subjects = 2 + random() % 80;
  FitMatrix m;
  for (std::size_t j = 0; j < items; ++j) {
    m.difficulty.push_back(logit(random));
    m.active.push_back(j < 2 || unit(random) < 0.8);
  }
  std::vector<double> by_score_measure(items + 1);
  for (double& b : by_score_measure) b = logit(random);
  const double easy = unit(random);
  for (std::size_t i = 0; i < subjects; ++i) {
    std::string row(items, '0');
    for (char& c : row) c = unit(random) < easy ? '1' : '0';
    // A few subjects share a row, so that some patterns have frequency > 1.
    if (i > 0 && unit(random) < 0.3) row = m.rows[random() % i];
    m.rows.push_back(row);
    const std::size_t score = std::count(row.begin(), row.end(), '1');
    m.measures.push_back(by_score ? by_score_measure[score] : logit(random));
  }
  return m;
}

void ExpectClose(const MeanSquareFit& got, const ReferenceFit& want, const std::string& what) {
  auto near = [&](double g, double w, const char* field) {
    EXPECT_NEAR(g, w, 1e-9 * std::max(1.0, std::abs(w))) << what << " " << field;
  };
  near(got.InfitMsq, want.infit_msq, "infit_msq");
  near(got.InfitZstd, want.infit_zstd, "infit_zstd");
  near(got.OutfitMsq, want.outfit_msq, "outfit_msq");
  near(got.OutfitZstd, want.outfit_zstd, "outfit_zstd");
}

std::vector<std::uint8_t> InAnalysis(const FitMatrix& m) {
  return std::vector<std::uint8_t>(m.active.begin(), m.active.end());
}

TEST(StandardFitTest, GroupedPatternsAgreeWithTheFormulasSubjectBySubject) {
  MemoryBudget memory;
  Workers workers(8);
  std::mt19937 random(20261223);
  for (int trial = 0; trial < 300; ++trial) {
    const bool by_score = trial % 2 == 0;
    const FitMatrix m = RandomMatrix(random, by_score);
    const FitPatterns grouped(m, by_score);
    const std::vector<std::uint8_t> in_analysis = InAnalysis(m);
    const StandardFit fit =
        ComputeStandardFit(workers, memory, grouped.patterns(), {m.difficulty, in_analysis});
    const std::string input = "trial " + std::to_string(trial) + ", " +
                              std::to_string(m.rows.size()) + " subjects, " +
                              std::to_string(m.difficulty.size()) + " items";
    for (std::size_t j = 0; j < m.difficulty.size(); ++j) {
      if (m.active[j])
        ExpectClose(fit.Items[j], ReferenceItemFit(m, j), input + ", item " + std::to_string(j));
    }
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
      ExpectClose(fit.Patterns[grouped.PatternOf(m, i)], ReferencePersonFit(m, i),
                  input + ", subject " + std::to_string(i));
    }
  }
}

// Enough patterns and items to be split between threads: every total is
// still the sum in list order (items) or item order (patterns), bit for bit.
// Half the patterns take one of six measures in no order, so that rows are
// both found again and replaced; the others a measure of their own.
TEST(StandardFitTest, SumsInTheirOwnOrderWhateverTheSplit) {
  MemoryBudget memory;
  Workers workers(8);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> logit(-2, 2);
  const std::size_t items = 70, count = 3000;
  std::vector<double> difficulty(items);
  for (double& d : difficulty) d = logit(random);
  std::vector<std::uint8_t> in_analysis(items, 1);
  in_analysis[3] = 0;
  const double levels[] = {-1.5, -0.2, 0, 0.4, 1.1, 2.5};
  std::vector<BitSet> bits(count, BitSet(items));
  std::vector<FitPattern> patterns;
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = 0; j < items; ++j) {
      if (random() % 2) bits[i].BitsSet(j + 1);
    }
    const double measure = i % 2 ? logit(random) : levels[random() % 6];
    patterns.push_back({{bits[i], 1}, 1 + random() % 4, measure});
  }
  const StandardFit fit = ComputeStandardFit(workers, memory, patterns, {difficulty, in_analysis});
  for (std::size_t j = 0; j < items; ++j) {
    FitSums sums;
    for (const FitPattern& p : patterns) {
      if (in_analysis[j]) {
        sums.Add(MakeModelTerm(p.Measure, difficulty[j]), p.Answers.Right(j),
                 static_cast<double>(p.Frequency));
      }
    }
    const MeanSquareFit want = FinishFit(sums);
    EXPECT_EQ(std::memcmp(&fit.Items[j], &want, sizeof want), 0) << "item " << j;
  }
  for (std::size_t i = 0; i < count; i += 7) {
    FitSums sums;
    for (std::size_t j = 0; j < items; ++j) {
      if (in_analysis[j])
        sums.Add(MakeModelTerm(patterns[i].Measure, difficulty[j]), patterns[i].Answers.Right(j));
    }
    const MeanSquareFit want = FinishFit(sums);
    EXPECT_EQ(std::memcmp(&fit.Patterns[i], &want, sizeof want), 0) << "pattern " << i;
  }
}

// A pattern of frequency 0 adds to no item's sums and gets no fit; a part
// not asked for is left as it was, and the part asked is the same alone as
// with the other.
TEST(StandardFitTest, TakesNoPatternOfNoSubjectAndOnlyThePartsAsked) {
  MemoryBudget memory;
  Workers workers(4);
  const std::vector<double> difficulty = {-0.5, 0.3, 1.0};
  const std::vector<std::uint8_t> in_analysis = {1, 1, 1};
  BitSet a(3), b(3);
  a.BitsSet(1);
  b.BitsSet(2);
  b.BitsSet(3);
  const std::vector<FitPattern> kept = {{{a, 1}, 2, -0.4}, {{b, 1}, 1, 0.6}};
  const std::vector<FitPattern> with_none = {kept[0], {{b, 1}, 0, 3.0}, kept[1]};
  const StandardFit want = ComputeStandardFit(workers, memory, kept, {difficulty, in_analysis});
  const MeanSquareFit untouched = {1, 2, 3, 4};
  for (const bool items : {false, true}) {
    for (const bool patterns : {false, true}) {
      std::vector<MeanSquareFit> item_fit(items ? 3 : 0, untouched);
      std::vector<MeanSquareFit> pattern_fit(patterns ? 3 : 0, untouched);
      ComputeStandardFit(workers, memory, FitPatternSpan(with_none), {difficulty, in_analysis},
                         item_fit, pattern_fit);
      for (std::size_t j = 0; j < item_fit.size(); ++j) {
        EXPECT_EQ(std::memcmp(&item_fit[j], &want.Items[j], sizeof want.Items[j]), 0)
            << "item " << j << " patterns asked " << patterns;
      }
      if (!patterns) continue;
      EXPECT_EQ(std::memcmp(&pattern_fit[0], &want.Patterns[0], sizeof pattern_fit[0]), 0);
      EXPECT_EQ(std::memcmp(&pattern_fit[2], &want.Patterns[1], sizeof pattern_fit[2]), 0);
      EXPECT_TRUE(std::isnan(pattern_fit[1].InfitMsq) && std::isnan(pattern_fit[1].OutfitZstd))
          << "items asked " << items;
    }
  }
}

// eRm's difficulties and person parameters in, eRm's itemfit and personfit
// out, over the subjects eRm fits (not those with an extreme score on the
// items left) and the items left.
struct ErmComparison {
  StandardFit fit;
  std::vector<MeanSquareFit> person_fit;  // by subject of the matrix, where known
};

ErmComparison FitErmSubjects(const ErmFitReference& r) {
  MemoryBudget memory;
  Workers workers(8);
  const FitPatterns grouped(r.matrix, true);
  const std::vector<std::uint8_t> in_analysis = InAnalysis(r.matrix);
  ErmComparison c;
  c.fit =
      ComputeStandardFit(workers, memory, grouped.patterns(), {r.matrix.difficulty, in_analysis});
  for (std::size_t i = 0; i < r.matrix.rows.size(); ++i) {
    c.person_fit.push_back(r.person_fit_known[i] ? c.fit.Patterns[grouped.PatternOf(r.matrix, i)]
                                                 : MeanSquareFit{});
  }
  return c;
}

// The largest difference of one statistic; NaN on one side only counts as
// infinite.
double MaxDifference(const std::vector<MeanSquareFit>& got, const std::vector<MeanSquareFit>& want,
                     double MeanSquareFit::*field) {
  double largest = 0;
  for (std::size_t n = 0; n < got.size(); ++n) {
    const double g = got[n].*field, w = want[n].*field;
    if (std::isnan(g) && std::isnan(w)) continue;
    const double d = std::abs(g - w);
    largest = std::max(largest, std::isnan(d) ? INFINITY : d);
  }
  return largest;
}

void ExpectAsErm(const ErmFitReference& r, const std::string& name) {
  const ErmComparison c = FitErmSubjects(r);
  const struct {
    double MeanSquareFit::*field;
    const char* column;
    double tolerance;
  } fields[] = {{&MeanSquareFit::InfitMsq, "infit_msq", 1e-4},
                {&MeanSquareFit::InfitZstd, "infit_zstd", 1e-3},
                {&MeanSquareFit::OutfitMsq, "outfit_msq", 1e-4},
                {&MeanSquareFit::OutfitZstd, "outfit_zstd", 1e-3}};
  for (const auto& f : fields) {
    const double items = MaxDifference(c.fit.Items, r.item_fit, f.field);
    const double persons = MaxDifference(c.person_fit, r.person_fit, f.field);
    EXPECT_LE(items, f.tolerance) << name << " items " << f.column;
    EXPECT_LE(persons, f.tolerance) << name << " persons " << f.column;
    std::printf("%s %s: largest difference items %.3g, persons %.3g (%zu subjects)\n", name.c_str(),
                f.column, items, persons, r.matrix.rows.size());
  }
}

TEST(StandardFitTest, AgreesWithErm) {
  for (const char* name : {"misfit_1000x5", "rasch_300x12"})
    ExpectAsErm(ReadFitFixture(name), name);
}

// The reference data sets with eRm's fit and a plain data file.
const char* const kErmReferenceSets[] = {"a_misfit_1000x5", "b_100x30",
                                         "c_2000x50",       "d_screened_500x20",
                                         "e_small_300x10",  "h_lr_left_out_150x12"};

TEST(StandardFitTest, AgreesWithErmOnTheReferenceSets) {
  for (const char* name : kErmReferenceSets) ExpectAsErm(ReadErmReference(name), name);
}

// The same formulas at the exact CML maximum and ML abilities beside eRm's.
TEST(StandardFitTest, AgreesWithTheFitAtTheExactEstimates) {
  for (const char* name : kErmReferenceSets) {
    ExpectAsErm(ReadErmReference(name, true), std::string(name) + " exact");
  }
}

// Item 5 of the 1000 x 5 sets is answered right by chance, whatever the
// ability: it misfits, on both mean squares.
TEST(StandardFitTest, ItemUnrelatedToAbilityMisfits) {
  const struct {
    const char* name;
    ErmFitReference reference;
    double outfit_msq;  // eRm's, to three decimals
  } cases[] = {{"fit/misfit_1000x5", ReadFitFixture("misfit_1000x5"), 1.308},
               {"erm/a_misfit_1000x5", ReadErmReference("a_misfit_1000x5"), 1.233}};
  for (const auto& c : cases) {
    const StandardFit fit = FitErmSubjects(c.reference).fit;
    EXPECT_NEAR(fit.Items[4].OutfitMsq, c.outfit_msq, 5e-4) << c.name;
    EXPECT_GT(fit.Items[4].OutfitZstd, 2) << c.name;
    EXPECT_GT(fit.Items[4].InfitZstd, 2) << c.name;
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_LT(fit.Items[j].OutfitZstd, 2) << c.name << " item " << j + 1;
      EXPECT_LT(fit.Items[j].InfitZstd, 2) << c.name << " item " << j + 1;
    }
  }
}

// The rows of terms are charged to the memory budget: with too little of it
// the fit is run-time error 203, also when the rows are made on the worker
// threads of a large fit.
TEST(StandardFitTest, RowsPastTheBudgetRaise203) {
  Workers workers(8);
  for (const std::size_t items : {std::size_t{3}, std::size_t{3000}}) {
    std::vector<BitSet> answers(200, BitSet(items));
    std::vector<FitPattern> patterns;
    for (std::size_t p = 0; p < answers.size(); ++p) {
      answers[p].BitsSet(1 + p % items);
      patterns.push_back({{answers[p], 1}, 1, 0.01 * static_cast<double>(p)});
    }
    const std::vector<double> difficulty(items, 0.0);
    const std::vector<std::uint8_t> in_analysis(items, 1);
    MemoryBudget memory(sizeof(ModelTerm) * items);  // less than one row
    std::string raised;
    try {
      ComputeStandardFit(workers, memory, patterns, {difficulty, in_analysis});
    } catch (const RuntimeError& error) {
      raised = error.what();
    }
    EXPECT_EQ(raised, "Runtime error 203 at 0003:0010.") << items << " items";
    EXPECT_EQ(memory.Charged(), 0u) << items << " items";
  }
}

}  // namespace
}  // namespace prox::testing

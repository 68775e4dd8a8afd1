// Test support: ReportInputs built by hand for the report's tests and the
// browser harness. Difficulties are spread like normal quantiles, the score
// groups' measures are the maximum-likelihood abilities for those
// difficulties (extreme scores at r = 0.3 and k - 0.3), the subjects are
// spread over the scores like a normal distribution of abilities, and the fit
// statistics scatter around 1 with a few planted misfits. Everything is
// deterministic: no library distribution is used.
#ifndef PROX_SUPPORT_REPORT_SAMPLES_H_
#define PROX_SUPPORT_REPORT_SAMPLES_H_

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "estimate/measure_moments.h"
#include "report/html_report.h"

namespace prox::testing {

struct SampleRecipe {
  std::string name;  // a short name, also the sample's file stem
  unsigned language = 1;
  int items = 5;
  std::int64_t subjects = 100;          // valid subjects spread over the score groups
  int all_right_items = 0;              // items set aside, at the easy end
  int all_wrong_items = 0;              // items set aside, at the hard end
  bool measure_set_aside = true;        // give set-aside items an extrapolated measure
  bool extremes = false;                // subjects at scores 0 and k
  std::int64_t set_aside_subjects = 0;  // all wrong and all right on every item
  bool no_estimate = false;
  std::string data_file = "esempio.dat";
  std::string method = "PROX";
};

// A small linear congruential generator (Knuth's MMIX constants), so the
// samples are the same everywhere.
class SampleRandom {
 public:
  explicit SampleRandom(std::uint64_t seed) : state_(seed) {}
  double Uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
  }
  double Normal() {  // Box-Muller
    return std::sqrt(-2 * std::log(Uniform())) * std::cos(6.283185307179586 * Uniform());
  }

 private:
  std::uint64_t state_;
};

// The standard normal quantile by bisection on erfc: slow, obviously right.
inline double NormalQuantile(double p) {
  double lo = -10, hi = 10;
  for (int i = 0; i < 100; ++i) {
    const double mid = (lo + hi) / 2;
    (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// The ability whose expected score on the difficulties is r, by Newton.
inline double AbilityFor(double r, const std::vector<double>& delta, double* se) {
  double theta = 0;
  for (int it = 0; it < 100; ++it) {
    double expected = 0, info = 0;
    for (const double d : delta) {
      const double p = 1 / (1 + std::exp(d - theta));
      expected += p;
      info += p * (1 - p);
    }
    *se = 1 / std::sqrt(info);
    const double step = (r - expected) / info;
    theta += std::fmax(-1.0, std::fmin(1.0, step));
    if (std::fabs(step) < 1e-10) break;
  }
  return theta;
}

inline std::vector<double> SampleDifficulties(int k) {
  std::vector<double> delta;
  for (int j = 0; j < k; ++j) delta.push_back(1.3 * NormalQuantile((j + 0.5) / k));
  // Items in a scrambled order, as a real test has them (7919 is prime, so
  // j -> 7919 j + 3 mod k is a permutation unless k is a multiple of it).
  if (k % 7919 == 0) return delta;
  std::vector<double> out(k);
  for (int j = 0; j < k; ++j) out[(static_cast<std::int64_t>(j) * 7919 + 3) % k] = delta[j];
  return out;
}

inline void AddFit(ReportItem& item, std::int64_t subjects, SampleRandom& random) {
  double infit = std::exp(0.08 * random.Normal());
  double outfit = infit * std::exp(0.1 * random.Normal());
  if (item.number % 11 == 4) outfit = 1.55, infit = 1.36;
  if (item.number % 13 == 7) outfit = 0.61, infit = 0.68;
  const double q = std::sqrt(2.0 / static_cast<double>(std::max<std::int64_t>(subjects, 2)));
  const auto zstd = [&](double msq) { return (std::cbrt(msq) - 1) * (3 / q) + q / 3; };
  item.infit_msq = infit;
  item.outfit_msq = outfit;
  item.infit_zstd = zstd(infit);
  item.outfit_zstd = zstd(outfit);
}

inline std::vector<ReportItem> SampleItems(const SampleRecipe& recipe, std::vector<double>* left) {
  const std::vector<double> delta = SampleDifficulties(recipe.items);
  SampleRandom random(static_cast<std::uint64_t>(recipe.items) * 977 + 13);
  std::vector<ReportItem> items;
  for (int j = 0; j < recipe.items; ++j) {
    ReportItem item;
    item.number = j + 1;
    item.valid = recipe.subjects;
    const bool all_right = j < recipe.all_right_items;
    const bool all_wrong = j >= recipe.items - recipe.all_wrong_items;
    if (all_right || all_wrong) {
      item.status = all_right ? ReportItemStatus::kAllRight : ReportItemStatus::kAllWrong;
      item.right = all_right ? recipe.subjects : 0;
      if (recipe.measure_set_aside && !recipe.no_estimate) item.measure = all_right ? -3.9 : 3.7;
    } else {
      const double p = 1 / (1 + std::exp(delta[j] - 0.3));
      item.right = std::llround(p * static_cast<double>(recipe.subjects));
      if (!recipe.no_estimate) {
        item.measure = delta[j];
        item.se = 2.2 / std::sqrt(static_cast<double>(std::max<std::int64_t>(recipe.subjects, 1)));
        AddFit(item, recipe.subjects, random);
      }
      left->push_back(delta[j]);
    }
    items.push_back(item);
  }
  return items;
}

// Counts over the scores: a normal density of abilities N(0.3, 1.1) times
// the width each score covers, rounded to add up to the subjects.
inline std::vector<ReportScoreGroup> SampleGroups(const SampleRecipe& recipe,
                                                  const std::vector<double>& delta) {
  const int k = static_cast<int>(delta.size());
  std::vector<ReportScoreGroup> groups;
  for (int r = 0; r <= k; ++r) {
    ReportScoreGroup g;
    g.score = r;
    double se = 0;
    const double target = r == 0 ? 0.3 : r == k ? k - 0.3 : r;
    g.measure = AbilityFor(target, delta, &se);
    g.se = se;
    g.extreme = r == 0 ? ReportExtreme::kLow : r == k ? ReportExtreme::kHigh : ReportExtreme::kNone;
    groups.push_back(g);
  }
  std::vector<double> weight(groups.size(), 0.0);
  double total = 0;
  for (int r = 0; r <= k; ++r) {
    if (groups[r].extreme != ReportExtreme::kNone && !recipe.extremes) continue;
    const double below = r > 0 ? *groups[r - 1].measure : *groups[r].measure - 1;
    const double above = r < k ? *groups[r + 1].measure : *groups[r].measure + 1;
    const double z = (*groups[r].measure - 0.3) / 1.1;
    weight[r] = std::exp(-z * z / 2) * (above - below) / 2;
    total += weight[r];
  }
  std::int64_t given = 0;
  for (std::size_t r = 0; r < groups.size(); ++r) {
    groups[r].count = std::llround(static_cast<double>(recipe.subjects) * weight[r] / total);
    if (groups[r].extreme != ReportExtreme::kNone && recipe.extremes) {
      groups[r].count = std::max<std::int64_t>(groups[r].count, 1 + recipe.subjects / 150);
    }
    given += groups[r].count;
  }
  // The rounding's surplus or shortfall, one subject at a time on the
  // largest group.
  while (given != recipe.subjects) {
    auto& largest =
        *std::max_element(groups.begin(), groups.end(),
                          [](const auto& a, const auto& b) { return a.count < b.count; });
    const std::int64_t step = given < recipe.subjects ? 1 : -1;
    largest.count += step;
    given += step;
  }
  return groups;
}

inline void SampleReliability(ReportInput& in) {
  double n = 0, sum = 0, sum2 = 0, se2 = 0;
  for (const ReportScoreGroup& g : in.score_groups) {
    const double c = static_cast<double>(g.count);
    n += c;
    sum += c * *g.measure;
    sum2 += c * *g.measure * *g.measure;
    se2 += c * *g.se * *g.se;
  }
  if (n < 2) return;
  const double var = (sum2 - sum * sum / n) / (n - 1);
  const double rel = (var - se2 / n) / var;
  in.person_reliability = rel;
  in.person_separation = std::sqrt(std::fmax(rel, 0) / (1 - rel));
  in.item_reliability = 0.96;
  in.item_separation = std::sqrt(0.96 / 0.04);
  in.alpha = rel + 0.02;
}

inline ReportMoments SampleMoments(const std::vector<WeightedMeasure>& measures) {
  const MeasureMoments m = MomentsOf(measures);
  ReportMoments out;
  out.count = static_cast<std::int64_t>(m.n);
  if (m.n > 0) out.mean = m.mean, out.min = m.min, out.max = m.max;
  if (m.n > 1) out.sd = m.sd;
  return out;
}

// The moments over the groups between the extremes and over the items left,
// as the run takes them.
inline void SampleMomentsOf(ReportInput& in) {
  std::vector<WeightedMeasure> persons, items;
  for (const ReportScoreGroup& g : in.score_groups) {
    if (g.extreme == ReportExtreme::kNone && g.measure) {
      persons.push_back({*g.measure, 0, static_cast<std::uint64_t>(g.count)});
    }
  }
  for (const ReportItem& item : in.items) {
    if (item.status == ReportItemStatus::kEstimated && item.measure) {
      items.push_back({*item.measure, 0, 1});
    }
  }
  in.person_moments = SampleMoments(persons);
  in.item_moments = SampleMoments(items);
}

inline ReportInput MakeSample(const SampleRecipe& recipe) {
  ReportInput in;
  in.language = recipe.language;
  in.data_file = recipe.data_file;
  in.date_time = "2026-12-23 10:30";
  in.method = recipe.method;
  in.valid_subjects = recipe.subjects;
  in.all_wrong_subjects = recipe.set_aside_subjects / 2;
  in.all_right_subjects = recipe.set_aside_subjects - recipe.set_aside_subjects / 2;
  in.subjects_read = recipe.subjects + recipe.set_aside_subjects;
  in.item_count = recipe.items;
  in.items_set_aside = recipe.all_right_items + recipe.all_wrong_items;
  in.items_left = recipe.items - in.items_set_aside;
  std::vector<double> left;
  in.items = SampleItems(recipe, &left);
  if (recipe.no_estimate) {
    in.no_estimate_reason = recipe.language == 1
                                ? "No PROX estimate: fewer than two items left in the analysis."
                                : "Stima PROX impossibile: meno di due item rimasti nell'analisi.";
    return in;
  }
  in.score_groups = SampleGroups(recipe, left);
  SampleReliability(in);
  SampleMomentsOf(in);
  return in;
}

// The samples the browser harness renders and the unit tests check.
inline std::vector<SampleRecipe> StandardSamples() {
  std::vector<SampleRecipe> s(11);
  s[0] = {.name = "normal_en_5", .language = 1, .items = 5, .subjects = 30};
  s[1] = {.name = "normal_it_5", .language = 0, .items = 5, .subjects = 30};
  s[2] = {.name = "screened_en_20",
          .language = 1,
          .items = 20,
          .subjects = 400,
          .all_right_items = 2,
          .all_wrong_items = 1,
          .extremes = true,
          .set_aside_subjects = 9};
  s[3] = {.name = "screened_it_12",
          .language = 0,
          .items = 12,
          .subjects = 250,
          .all_right_items = 1,
          .all_wrong_items = 2,
          .measure_set_aside = false,
          .extremes = true,
          .set_aside_subjects = 4,
          .method = "CML"};
  s[4] = {.name = "no_estimate_en",
          .language = 1,
          .items = 8,
          .subjects = 30,
          .all_right_items = 4,
          .all_wrong_items = 3,
          .no_estimate = true};
  s[5] = {.name = "no_estimate_it",
          .language = 0,
          .items = 8,
          .subjects = 30,
          .all_right_items = 4,
          .all_wrong_items = 3,
          .no_estimate = true};
  s[6] = {.name = "items_200_en",
          .language = 1,
          .items = 200,
          .subjects = 5000,
          .all_right_items = 1,
          .extremes = true,
          .method = "CML"};
  s[7] = {.name = "large_1000_65535",
          .language = 1,
          .items = 1000,
          .subjects = 65535,
          .extremes = true};
  s[8] = {.name = "escaping_it",
          .language = 0,
          .items = 6,
          .subjects = 40,
          .data_file = "prove <1> & \"due\" 'tre' \xC3\xA8 \xFF.dat"};
  s[9] = {.name = "items_30_it", .language = 0, .items = 30, .subjects = 600, .extremes = true};
  s[10] = {.name = "items_252_en",
           .language = 1,
           .items = 252,
           .subjects = 20000,
           .all_wrong_items = 2,
           .measure_set_aside = false,
           .extremes = true};
  return s;
}

inline std::int64_t SubjectsWithMeasure(const ReportInput& in) {
  std::int64_t total = 0;
  for (const ReportScoreGroup& g : in.score_groups) {
    if (g.measure && std::isfinite(*g.measure)) total += g.count;
  }
  return total;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_REPORT_SAMPLES_H_

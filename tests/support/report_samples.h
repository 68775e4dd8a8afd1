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
#include "support/pcmdat_report.h"

namespace prox::testing {

// Builds whole report inputs from small recipes, with numbers computed from the Rasch formulas or
// fixed by hand rather than estimated from answers. StandardSamples lists the recipes and
// MakeSample turns one into a ReportInput, passing on the pcmdat names and the models with ordered
// categories to their own builders. On the plain path the items come first, because the
// difficulties of those kept decide the score groups, and the reliability and moments are then
// taken from those groups and items. On the ordered path the persons likewise follow the items.
// Pseudo-random draws serve only the fit statistics and the threshold noise, from a generator
// seeded with the number of items.
struct SampleRecipe {
  std::string name;  // a short name, also the sample's file stem
  Language language = Language::kEnglish;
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
  // Ordered categories: items of categories 0..top; all_wrong_items are then
  // items with every answer in one category, and every seventh item from
  // the third has its first two thresholds disordered.
  RaschModel model = RaschModel::kRasch;
  int top = 4;
};

// A small linear congruential generator (Knuth's MMIX constants), so the
// samples are the same everywhere.
class SampleRandom {
 public:
  // The seed is the whole state, so two generators with the same seed give the same sequence of
  // uniforms.
  explicit SampleRandom(std::uint64_t seed) : state_(seed) {}
  double Uniform() {
    // Unsigned arithmetic wraps modulo 2^64, which is the modulus the generator needs.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits fill a double's mantissa and are divided by 2^53. The added half keeps the
    // result above 0, so Normal() can take its logarithm.
    return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
  }
  // Uses up two uniforms a call and keeps only the cosine value of the pair, so there is no spare
  // value to store between calls.
  double Normal() {  // Box-Muller
    return std::sqrt(-2 * std::log(Uniform())) * std::cos(6.283185307179586 * Uniform());
  }

 private:
  std::uint64_t state_;
};

// The standard normal quantile by bisection on erfc: slow, obviously right.
inline double NormalQuantile(double p) {
  // A p too near 0 or 1 for this bracket ends at about -10 or 10 instead of at infinity.
  double lo = -10, hi = 10;
  for (int i = 0; i < 100; ++i) {
    // 0.5 erfc(-x / sqrt 2) is the normal distribution function at x. It increases, so a value
    // below p moves the lower end up; 100 halvings of a width of 20 go past the precision of a
    // double.
    const double mid = (lo + hi) / 2;
    (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// The ability whose expected score on the difficulties is r, by Newton.
inline double AbilityFor(double r, const std::vector<double>& delta, double* se) {
  double theta = 0;
  for (int it = 0; it < 100; ++it) {
    // The information, the sum of p(1 - p), is also the derivative of the expected score, so it
    // serves both the Newton step and the standard error.
    double expected = 0, info = 0;
    for (const double d : delta) {
      const double p = 1 / (1 + std::exp(d - theta));
      expected += p;
      info += p * (1 - p);
    }
    *se = 1 / std::sqrt(info);
    const double step = (r - expected) / info;
    // Steps are held to 1 logit so that a far target cannot throw theta out to where the
    // information vanishes. With two items at 0 and r = 1.5, the first pass has expected 1 and
    // information 0.5, hence a step of 1, and the next ones settle at ln 3, about 1.10.
    theta += std::fmax(-1.0, std::fmin(1.0, step));
    if (std::fabs(step) < 1e-10) break;
  }
  return theta;
}

// The difficulties are 1.3 times the normal quantiles at the midpoints of k equal slices. For k =
// 5 they are about -1.67, -0.68, 0, 0.68 and 1.67 before the reordering, and 0.68, 0, -0.68,
// -1.67, 1.67 after it.
inline std::vector<double> SampleDifficulties(int k) {
  std::vector<double> delta;
  for (int j = 0; j < k; ++j) delta.push_back(1.3 * NormalQuantile((j + 0.5) / k));
  // Items in a scrambled order, as a real test has them (7919 is prime, so
  // j -> 7919 j + 3 mod k is a permutation unless k is a multiple of it).
  if (k % 7919 == 0) return delta;
  std::vector<double> out(k);
  // The product is taken in 64 bits because j * 7919 would overflow an int from j of about
  // 271,000.
  for (int j = 0; j < k; ++j) out[(static_cast<std::int64_t>(j) * 7919 + 3) % k] = delta[j];
  return out;
}

// Sets all four fit values of an item. The outfit is the infit times a further scatter, so the two
// go together as they tend to in real data.
inline void AddFit(ReportItem& item, std::int64_t subjects, SampleRandom& random) {
  double infit = std::exp(0.08 * random.Normal());
  double outfit = infit * std::exp(0.1 * random.Normal());
  // The planted values replace the draws after these are made, so the later items' values do not
  // depend on which items are misfits. Items 4, 15, 26 and so on get too much noise, items 7, 20,
  // 33 and so on too little; item 59 meets both conditions and keeps the second.
  if (item.Number % 11 == 4) outfit = 1.55, infit = 1.36;
  if (item.Number % 13 == 7) outfit = 0.61, infit = 0.68;
  // The floor of 2 subjects keeps q finite and at most 1.
  const double q = std::sqrt(2.0 / static_cast<double>(std::max<std::int64_t>(subjects, 2)));
  // The cube-root (Wilson-Hilferty) transformation of a mean square to a roughly standard normal
  // value. With 200 subjects q is 0.1, so a mean square of 1 gives 0.03 and one of 1.55 gives
  // about 4.75.
  const auto zstd = [&](double msq) { return (std::cbrt(msq) - 1) * (3 / q) + q / 3; };
  item.InfitMsq = infit;
  item.OutfitMsq = outfit;
  item.InfitZstd = zstd(infit);
  item.OutfitZstd = zstd(outfit);
}

// Appends to left the difficulty of each item that stays in the analysis, in item order;
// SampleGroups needs exactly these. Items are set aside by position, the first ones as all right
// and the last ones as all wrong, and if the two ranges overlap all right wins.
inline std::vector<ReportItem> SampleItems(const SampleRecipe& recipe, std::vector<double>* left) {
  const std::vector<double> delta = SampleDifficulties(recipe.items);
  SampleRandom random(static_cast<std::uint64_t>(recipe.items) * 977 + 13);
  std::vector<ReportItem> items;
  for (int j = 0; j < recipe.items; ++j) {
    ReportItem item;
    item.Number = j + 1;
    item.Valid = recipe.subjects;
    const bool all_right = j < recipe.all_right_items;
    const bool all_wrong = j >= recipe.items - recipe.all_wrong_items;
    if (all_right || all_wrong) {
      item.Status = all_right ? ReportItemStatus::kAllRight : ReportItemStatus::kAllWrong;
      item.Right = all_right ? recipe.subjects : 0;
      // A recipe without an estimate has no measures at all, so it overrides measure_set_aside.
      if (recipe.measure_set_aside && !recipe.no_estimate) item.Measure = all_right ? -3.9 : 3.7;
    } else {
      // The number right is what subjects of ability 0.3, the centre used in SampleGroups, would
      // be expected to give. A difficulty of 0 and 30 subjects give 0.574 * 30, rounded to 17.
      const double p = 1 / (1 + std::exp(delta[j] - 0.3));
      item.Right = std::llround(p * static_cast<double>(recipe.subjects));
      if (!recipe.no_estimate) {
        item.Measure = delta[j];
        // The standard error shrinks with the square root of the subjects: 30 of them give about
        // 0.40.
        item.Se = 2.2 / std::sqrt(static_cast<double>(std::max<std::int64_t>(recipe.subjects, 1)));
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
    g.Score = r;
    double se = 0;
    // The extreme scores are moved inwards by 0.3 because AbilityFor has no finite answer at 0 or
    // k.
    const double target = r == 0 ? 0.3 : r == k ? k - 0.3 : r;
    g.Measure = AbilityFor(target, delta, &se);
    g.Se = se;
    g.Extreme = r == 0 ? ReportExtreme::kLow : r == k ? ReportExtreme::kHigh : ReportExtreme::kNone;
    groups.push_back(g);
  }
  // The weights need a second pass, since the width of a score runs to the measures on both sides
  // of it.
  std::vector<double> weight(groups.size(), 0.0);
  double total = 0;
  for (int r = 0; r <= k; ++r) {
    // Without extremes the two end groups stay in the list with their measures, but with weight 0
    // and so a count of 0.
    if (groups[r].Extreme != ReportExtreme::kNone && !recipe.extremes) continue;
    // An end score has one neighbour only, so the missing side is put 1 logit away.
    const double below = r > 0 ? *groups[r - 1].Measure : *groups[r].Measure - 1;
    const double above = r < k ? *groups[r + 1].Measure : *groups[r].Measure + 1;
    const double z = (*groups[r].Measure - 0.3) / 1.1;
    weight[r] = std::exp(-z * z / 2) * (above - below) / 2;
    total += weight[r];
  }
  std::int64_t given = 0;
  for (std::size_t r = 0; r < groups.size(); ++r) {
    groups[r].Count = std::llround(static_cast<double>(recipe.subjects) * weight[r] / total);
    if (groups[r].Extreme != ReportExtreme::kNone && recipe.extremes) {
      // A rounded count could leave an extreme group empty, so each gets a minimum: 400 subjects
      // give at least 1 + 400 / 150 = 3. What this adds is taken back by the loop below.
      groups[r].Count = std::max<std::int64_t>(groups[r].Count, 1 + recipe.subjects / 150);
    }
    given += groups[r].Count;
  }
  // The rounding's surplus or shortfall, one subject at a time on the
  // largest group.
  while (given != recipe.subjects) {
    auto& largest =
        *std::max_element(groups.begin(), groups.end(),
                          [](const auto& a, const auto& b) { return a.Count < b.Count; });
    const std::int64_t step = given < recipe.subjects ? 1 : -1;
    largest.Count += step;
    given += step;
  }
  return groups;
}

// Reads the counts, measures and standard errors of the score groups, so these must be filled
// first. Extreme groups with subjects in them count here, while SampleMomentsOf leaves them out.
// With fewer than two subjects no field is set.
inline void SampleReliability(ReportInput& in) {
  double n = 0, sum = 0, sum2 = 0, se2 = 0;
  for (const ReportScoreGroup& g : in.ScoreGroups) {
    const double c = static_cast<double>(g.Count);
    n += c;
    sum += c * *g.Measure;
    sum2 += c * *g.Measure * *g.Measure;
    se2 += c * *g.Se * *g.Se;
  }
  if (n < 2) return;
  const double var = (sum2 - sum * sum / n) / (n - 1);
  // The share of the observed variance that is left after subtracting the mean squared standard
  // error.
  const double rel = (var - se2 / n) / var;
  in.PersonReliability = rel;
  // A negative reliability, where the errors exceed the spread, gives separation 0 instead of the
  // root of a negative number. A reliability of 0.8 gives sqrt(0.8 / 0.2) = 2.
  in.PersonSeparation = std::sqrt(std::fmax(rel, 0) / (1 - rel));
  // The item values and alpha are not computed from the items or answers: they are set only to
  // look plausible and to agree with each other, 0.96 giving a separation of about 4.90.
  in.ItemReliability = 0.96;
  in.ItemSeparation = std::sqrt(0.96 / 0.04);
  in.Alpha = rel + 0.02;
}

inline ReportMoments SampleMoments(const std::vector<WeightedMeasure>& measures) {
  const MeasureMoments m = MomentsOf(measures);
  ReportMoments out;
  out.Count = static_cast<std::int64_t>(m.N);
  // The commas put all three assignments under the condition. With no measures only the count is
  // set, and with a single one the standard deviation stays unset.
  if (m.N > 0) out.Mean = m.Mean, out.Min = m.Min, out.Max = m.Max;
  if (m.N > 1) out.Sd = m.Sd;
  return out;
}

// The moments over the groups between the extremes and over the items left,
// as the run takes them.
inline void SampleMomentsOf(ReportInput& in) {
  std::vector<WeightedMeasure> persons, items;
  for (const ReportScoreGroup& g : in.ScoreGroups) {
    if (g.Extreme == ReportExtreme::kNone && g.Measure) {
      // The group's count is the weight, so one entry stands for all its subjects.
      persons.push_back({*g.Measure, 0, static_cast<std::uint64_t>(g.Count)});
    }
  }
  for (const ReportItem& item : in.Items) {
    // The status has to be tested as well as the measure, since set-aside items may carry the
    // extrapolated -3.9 or 3.7, which would distort the moments.
    if (item.Status == ReportItemStatus::kEstimated && item.Measure) {
      items.push_back({*item.Measure, 0, 1});
    }
  }
  in.PersonMoments = SampleMoments(persons);
  in.ItemMoments = SampleMoments(items);
}

inline ReportInput MakeOrderedSample(const SampleRecipe& recipe);
inline ReportInput PcmdatSample(Language language);

// A sample by its recipe; the names from "pcmdat" on are eRm's pcmdat.
inline ReportInput MakeSample(const SampleRecipe& recipe) {
  // This test comes before the one on the model, because the pcmdat recipe also asks for partial
  // credit and would otherwise be simulated. Of the recipe only the language is used here.
  if (recipe.name.rfind("pcmdat", 0) == 0) return PcmdatSample(recipe.language);
  if (recipe.model != RaschModel::kRasch) return MakeOrderedSample(recipe);
  ReportInput in;
  in.Language = recipe.language;
  in.DataFile = recipe.data_file;
  in.DateTime = "2026-12-23 10:30";
  in.Method = recipe.method;
  in.ValidSubjects = recipe.subjects;
  // An odd number leaves the extra subject with the all right ones: 9 splits into 4 and 5. These
  // subjects count as read but not as valid.
  in.AllWrongSubjects = recipe.set_aside_subjects / 2;
  in.AllRightSubjects = recipe.set_aside_subjects - recipe.set_aside_subjects / 2;
  in.SubjectsRead = recipe.subjects + recipe.set_aside_subjects;
  in.ItemCount = recipe.items;
  in.ItemsSetAside = recipe.all_right_items + recipe.all_wrong_items;
  in.ItemsLeft = recipe.items - in.ItemsSetAside;
  std::vector<double> left;
  in.Items = SampleItems(recipe, &left);
  // Stops before the score groups, so the input keeps its items and counts, with a reason in place
  // of measures, reliability and moments.
  if (recipe.no_estimate) {
    in.NoEstimateReason = recipe.language == Language::kEnglish
                              ? "No PROX estimate: fewer than two items left in the analysis."
                              : "Stima PROX impossibile: meno di due item rimasti nell'analisi.";
    return in;
  }
  in.ScoreGroups = SampleGroups(recipe, left);
  SampleReliability(in);
  SampleMomentsOf(in);
  return in;
}

// P(X = h | theta) for the Andrich thresholds, directly from the formula.
inline std::vector<double> SampleProbabilities(const std::vector<double>& tau, double theta) {
  std::vector<double> p(tau.size() + 1, 1.0);
  double sum = 1, cum = 0;
  // The exponent of category h is the running sum of theta - tau over the first h thresholds, and
  // category 0 keeps its 1. With thresholds -1 and 1 at theta 0 the terms are 1, e and 1, giving
  // about 0.21, 0.58 and 0.21.
  for (std::size_t h = 1; h < p.size(); ++h) sum += p[h] = std::exp(cum += theta - tau[h - 1]);
  for (double& v : p) v /= sum;
  return p;
}

// Each category's count and the mean ability of those who chose it, over
// a population N(0.3, 1.1) taken at 41 quantiles.
inline std::vector<ReportCategory> SampleCategories(const std::vector<double>& tau,
                                                    std::int64_t subjects) {
  std::vector<double> mass(tau.size() + 1, 0.0), moment(tau.size() + 1, 0.0);
  for (int q = 0; q < 41; ++q) {
    const double theta = 0.3 + 1.1 * NormalQuantile((q + 0.5) / 41);
    const std::vector<double> p = SampleProbabilities(tau, theta);
    // Each quantile stands for 1/41 of the population. mass gathers the share choosing a category
    // and moment the same share times the ability, so their ratio is the mean ability in that
    // category.
    for (std::size_t h = 0; h < p.size(); ++h) mass[h] += p[h] / 41, moment[h] += p[h] * theta / 41;
  }
  std::vector<ReportCategory> out;
  for (std::size_t h = 0; h < mass.size(); ++h) {
    out.push_back({.Value = static_cast<int>(h),
                   .Count = std::llround(mass[h] * static_cast<double>(subjects)),
                   .AverageMeasure = moment[h] / mass[h],
                   .InfitMsq = 0.9 + 0.05 * static_cast<double>(h % 4),
                   .OutfitMsq = 0.95 + 0.04 * static_cast<double>(h % 3)});
  }
  return out;
}

// Gives each item its thresholds first and derives the measure, the disorder flag, the categories
// and the total score from them, so these agree with one another.
inline std::vector<ReportItem> OrderedItems(const SampleRecipe& recipe) {
  const std::vector<double> delta = SampleDifficulties(recipe.items);
  SampleRandom random(static_cast<std::uint64_t>(recipe.items) * 131 + 7);
  std::vector<ReportItem> items;
  for (int j = 0; j < recipe.items; ++j) {
    ReportItem item;
    item.Number = j + 1;
    item.Valid = recipe.subjects;
    // An item in one category gets no measure, thresholds or fit, and takes no random draw.
    // OrderedPersons relies on the missing measure to leave it out of the item moments.
    if (j >= recipe.items - recipe.all_wrong_items) {
      item.Status = ReportItemStatus::kOneCategory;
      item.Categories.resize(1);
      item.Categories[0].Count = recipe.subjects;
      items.push_back(item);
      continue;
    }
    std::vector<double> tau;
    for (int h = 1; h <= recipe.top; ++h) {
      // The offsets are evenly spaced and add up to 0, so they do not shift the item's mean: top =
      // 4 gives -0.9, -0.3, 0.3 and 0.9.
      const double offset = 2.4 * (h - 0.5 - recipe.top / 2.0) / recipe.top;
      // Under the rating scale model all items must share the same distances between thresholds,
      // so no noise is added.
      const double noise = recipe.model == RaschModel::kRatingScale ? 0.0 : 0.25 * random.Normal();
      tau.push_back(delta[j] + offset + noise);
    }
    if (recipe.model == RaschModel::kPartialCredit && j % 7 == 2 && tau.size() >= 2) {
      // The swap precedes everything derived from tau, so the categories and the flag see the
      // exchanged order.
      std::swap(tau[0], tau[1]);
    }
    double mean = 0;
    for (const double t : tau) mean += t / static_cast<double>(tau.size());
    item.Measure = mean;
    item.Se = 2.2 / std::sqrt(static_cast<double>(std::max<std::int64_t>(recipe.subjects, 1)));
    item.Thresholds = tau;
    for (std::size_t h = 0; h < tau.size(); ++h) item.ThresholdSe.push_back(1.6 * *item.Se);
    // The flag is read off the final thresholds rather than set at the swap, because the noise
    // alone can also put neighbours out of order.
    for (std::size_t h = 1; h < tau.size(); ++h) item.Disordered |= tau[h] < tau[h - 1];
    item.Categories = SampleCategories(tau, recipe.subjects);
    for (std::size_t h = 0; h < item.Categories.size(); ++h) {
      // The total score: each answer counts as much as its category number.
      item.Right += item.Categories[h].Count * static_cast<std::int64_t>(h);
    }
    AddFit(item, recipe.subjects, random);
    items.push_back(item);
  }
  return items;
}

// The persons of an ordered sample, each with its own measure, and the
// extreme ones in a group each way.
inline void OrderedPersons(const SampleRecipe& recipe, ReportInput& in) {
  std::vector<WeightedMeasure> persons, items;
  for (std::int64_t i = 0; i < recipe.subjects; ++i) {
    const double p = (static_cast<double>(i) + 0.5) / static_cast<double>(recipe.subjects);
    // One measure per subject, at the midpoints of equal slices of N(0.3, 1.1); they come out in
    // ascending order.
    in.PersonMeasures.push_back(0.3 + 1.1 * NormalQuantile(p));
    persons.push_back({in.PersonMeasures.back(), 0, 1});
  }
  if (recipe.extremes) {
    ReportScoreGroup low, high;
    // These 3 and the 2 below are fixed numbers, on top of the recipe's subjects in
    // PersonMeasures, and they stay out of the person moments.
    low.Measure = -4.1, low.Count = 3, low.Extreme = ReportExtreme::kLow, low.ScoresVary = true;
    high.Measure = 4.4, high.Count = 2, high.Extreme = ReportExtreme::kHigh, high.ScoresVary = true;
    in.ScoreGroups = {low, high};
  }
  for (const ReportItem& item : in.Items) {
    if (item.Measure) items.push_back({*item.Measure, 0, 1});
  }
  in.PersonMoments = SampleMoments(persons);
  in.ItemMoments = SampleMoments(items);
  // Fixed values, kept consistent by hand: sqrt(0.81 / 0.19) is about 2.06 and sqrt(0.93 / 0.07)
  // about 3.64. Change each pair together.
  in.PersonReliability = 0.81, in.PersonSeparation = 2.06;
  in.ItemReliability = 0.93, in.ItemSeparation = 3.64;
}

// Only all_wrong_items sets items aside here. The recipe's all_right_items, set_aside_subjects,
// no_estimate and method have no effect on this path.
inline ReportInput MakeOrderedSample(const SampleRecipe& recipe) {
  ReportInput in;
  in.Language = recipe.language;
  in.DataFile = recipe.data_file;
  in.DateTime = "2026-12-23 10:30";
  in.Method = "CML";
  in.Model = recipe.model;
  in.ValidSubjects = recipe.subjects;
  in.SubjectsRead = recipe.subjects;
  in.ItemCount = recipe.items;
  in.ItemsSetAside = recipe.all_wrong_items;
  in.ItemsLeft = recipe.items - in.ItemsSetAside;
  in.Items = OrderedItems(recipe);
  OrderedPersons(recipe, in);
  return in;
}

// eRm's partial credit analysis of pcmdat, built by hand from its values;
// the names need escaping.
inline ReportInput PcmdatSample(Language language) {
  const PcmdatReference& r = Pcmdat();
  ReportInput in;
  in.Language = language;
  in.DataFile = "pcmdat.csv";
  in.DateTime = "2026-12-23 10:30";
  in.Method = "CML";
  in.Model = RaschModel::kPartialCredit;
  in.SubjectsRead = in.ValidSubjects = r.Subjects;
  in.ItemCount = in.ItemsLeft = r.Items;
  // Indexed by item below, so there must be at least as many names as the reference has items.
  const std::vector<std::string> names = {"I1 <b>&amp;", "I2 \"due\"", "I3 'tre'", "I4",
                                          "I5 \xC3\xA8", "I6",         "I7 <i>"};
  std::vector<WeightedMeasure> persons, items;
  for (int j = 0; j < r.Items; ++j) {
    ReportItem item;
    item.Number = j + 1;
    item.Name = names[j];
    item.Valid = r.Subjects;
    item.Measure = r.Location[j];
    item.Se = 0.25;
    item.Thresholds = r.Threshold[j];
    for (const double se : r.ThresholdSe[j]) item.ThresholdSe.push_back(se);
    // Starts at 1 to compare each threshold with the one before it; a single reversal is enough to
    // mark the item.
    for (std::size_t h = 1; h < item.Thresholds.size(); ++h) {
      item.Disordered |= item.Thresholds[h] < item.Thresholds[h - 1];
    }
    for (std::size_t h = 0; h < r.CategoryCount[j].size(); ++h) {
      ReportCategory c;
      c.Value = static_cast<int>(h);
      c.Count = r.CategoryCount[j][h];
      c.AverageMeasure = r.AverageMeasure[j][h];
      item.Categories.push_back(c);
      item.Right += r.CategoryCount[j][h] * static_cast<std::int64_t>(h);
    }
    item.InfitMsq = r.InfitMsq[j], item.OutfitMsq = r.OutfitMsq[j];
    item.InfitZstd = r.InfitZstd[j], item.OutfitZstd = r.OutfitZstd[j];
    items.push_back({r.Location[j], 0, 1});
    in.Items.push_back(item);
  }
  // Each person is listed with an own measure, so this sample has no score groups.
  for (const double theta : r.Theta) {
    in.PersonMeasures.push_back(theta);
    persons.push_back({theta, 0, 1});
  }
  in.PersonMoments = SampleMoments(persons);
  in.ItemMoments = SampleMoments(items);
  return in;
}

// The samples the browser harness renders and the unit tests check.
inline std::vector<SampleRecipe> StandardSamples() {
  // The size must cover the highest index assigned below. Fields left out of a recipe take the
  // defaults of SampleRecipe, and those named must follow its order of declaration.
  std::vector<SampleRecipe> s(14);
  s[0] = {.name = "normal_en_5", .language = Language::kEnglish, .items = 5, .subjects = 30};
  s[1] = {.name = "normal_it_5", .language = Language::kItalian, .items = 5, .subjects = 30};
  // Has both kinds of set-aside items and subjects: 17 items are left, which gives the scores 0 to
  // 17.
  s[2] = {.name = "screened_en_20",
          .language = Language::kEnglish,
          .items = 20,
          .subjects = 400,
          .all_right_items = 2,
          .all_wrong_items = 1,
          .extremes = true,
          .set_aside_subjects = 9};
  // The counterpart with set-aside items that have no measure.
  s[3] = {.name = "screened_it_12",
          .language = Language::kItalian,
          .items = 12,
          .subjects = 250,
          .all_right_items = 1,
          .all_wrong_items = 2,
          .measure_set_aside = false,
          .extremes = true,
          .set_aside_subjects = 4,
          .method = "CML"};
  // 4 and 3 of the 8 items are set aside, leaving one, which agrees with the reason MakeSample
  // gives.
  s[4] = {.name = "no_estimate_en",
          .language = Language::kEnglish,
          .items = 8,
          .subjects = 30,
          .all_right_items = 4,
          .all_wrong_items = 3,
          .no_estimate = true};
  s[5] = {.name = "no_estimate_it",
          .language = Language::kItalian,
          .items = 8,
          .subjects = 30,
          .all_right_items = 4,
          .all_wrong_items = 3,
          .no_estimate = true};
  s[6] = {.name = "items_200_en",
          .language = Language::kEnglish,
          .items = 200,
          .subjects = 5000,
          .all_right_items = 1,
          .extremes = true,
          .method = "CML"};
  // The large case: 1001 score groups, with at least 1 + 65535 / 150 = 437 subjects at each
  // extreme score.
  s[7] = {.name = "large_1000_65535",
          .language = Language::kEnglish,
          .items = 1000,
          .subjects = 65535,
          .extremes = true};
  // The file name mixes markup characters, both kinds of quotes, a two-byte UTF-8 letter and a
  // lone byte that is not valid UTF-8.
  s[8] = {.name = "escaping_it",
          .language = Language::kItalian,
          .items = 6,
          .subjects = 40,
          .data_file = "prove <1> & \"due\" 'tre' \xC3\xA8 \xFF.dat"};
  s[9] = {.name = "items_30_it",
          .language = Language::kItalian,
          .items = 30,
          .subjects = 600,
          .extremes = true};
  s[10] = {.name = "items_252_en",
           .language = Language::kEnglish,
           .items = 252,
           .subjects = 20000,
           .all_wrong_items = 2,
           .measure_set_aside = false,
           .extremes = true};
  // The name selects the hand-built sample, so the items, subjects and model given here do not
  // shape it.
  s[11] = {.name = "pcmdat_en",
           .language = Language::kEnglish,
           .items = 7,
           .subjects = 20,
           .model = RaschModel::kPartialCredit};
  // Of the 38 items with thresholds, the six numbered 3, 10, 17, 24, 31 and 38 have their first
  // two exchanged.
  s[12] = {.name = "pcm_40_it",
           .language = Language::kItalian,
           .items = 40,
           .subjects = 800,
           .all_wrong_items = 2,
           .extremes = true,
           .model = RaschModel::kPartialCredit};
  s[13] = {.name = "rsm_10_en",
           .language = Language::kEnglish,
           .items = 10,
           .subjects = 300,
           .model = RaschModel::kRatingScale,
           .top = 3};
  return s;
}

// Adds both places where subjects can be held: plain samples fill only the score groups, pcmdat
// only the single measures, and ordered samples with extremes use both. Missing, infinite and NaN
// measures are not counted.
inline std::int64_t SubjectsWithMeasure(const ReportInput& in) {
  std::int64_t total = 0;
  for (const ReportScoreGroup& g : in.ScoreGroups) {
    if (g.Measure && std::isfinite(*g.Measure)) total += g.Count;
  }
  for (const double m : in.PersonMeasures) total += std::isfinite(m);
  return total;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_REPORT_SAMPLES_H_

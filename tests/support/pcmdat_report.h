// Test support: eRm's partial credit analysis of its own pcmdat (20
// subjects, 7 items), as tests/fixtures/erm/make_pcmdat_report.R wrote it,
// and the report's inputs built from it by hand: the table, its screening,
// and the estimates and measures filled with eRm's values.
#ifndef PROX_SUPPORT_PCMDAT_REPORT_H_
#define PROX_SUPPORT_PCMDAT_REPORT_H_

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "estimate/polytomous_cml.h"
#include "estimate/polytomous_measures.h"
#include "estimate/polytomous_screening.h"
#include "patterns/response_table.h"

namespace prox::testing {

// Supplies one fixed partial credit data set and turns it into the inputs a report is made from.
// Pcmdat holds the reference values as a constant, and MakePcmdatRun copies them into a PcmdatRun,
// with MomentsOf summarising the person measures and item locations. The reference counts items
// from 0, while the run counts them from 1 and leaves entry 0 unused, hence the j - 1 in the
// copying. Only the screening is computed by the production code; the estimates are filled in
// directly.
struct PcmdatReference {
  int Items = 0, Subjects = 0;
  std::vector<int> Answers;  // by subject, then item
  std::vector<double> Location;
  std::vector<std::vector<double>> Threshold, ThresholdSe;  // by item from 0
  std::vector<double> Theta;                                // by subject
  std::vector<double> InfitMsq, OutfitMsq, InfitZstd, OutfitZstd;
  std::vector<std::vector<int>> CategoryCount;
  std::vector<std::vector<double>> AverageMeasure;
  struct Probability {
    int Item;
    double Theta;
    std::vector<double> P;  // h = 0..Top
  };
  std::vector<Probability> Probabilities;
};

// Built on the first call and then shared by reference. The included text is the initialiser list,
// so its values must follow the order of the fields in PcmdatReference.
inline const PcmdatReference& Pcmdat() {
  // Declared for the included text to name; the attribute prevents a warning if it does not.
  [[maybe_unused]] constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  static const PcmdatReference reference{
#include "fixtures/erm/pcmdat_report.inc"
  };
  return reference;
}

// The run of pcmdat by the partial credit model as the report reads it.
struct PcmdatRun {
  ResponseTable Table;
  PolytomousScreening Screening;
  PolytomousCml Cml;
  PolytomousMeasures Measures;
};

// Needs at least one value, because front() is read, and two for a finite Sd. For 1, 2, 3 the mean
// is 2, the squares sum to 2 and Sd is sqrt(2 / 2) = 1.
inline Separation MomentsOf(const std::vector<double>& values) {
  Separation s;
  s.N = static_cast<double>(values.size());
  double sum = 0, sum2 = 0;
  s.Min = values.front(), s.Max = values.front();
  for (const double v : values) {
    sum += v;
    s.Min = std::fmin(s.Min, v), s.Max = std::fmax(s.Max, v);
  }
  s.Mean = sum / s.N;
  for (const double v : values) sum2 += (v - s.Mean) * (v - s.Mean);
  s.Sd = std::sqrt(sum2 / (s.N - 1));
  // Constants, not derived from the values.
  s.Reliability = 0.5, s.SeparationIndex = 1.0;
  return s;
}

// item_names: the names of items 1..7 (I1..I7 when empty).
inline PcmdatRun MakePcmdatRun(std::vector<std::string> item_names = {}) {
  const PcmdatReference& r = Pcmdat();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  PcmdatRun run;
  ResponseTable& t = run.Table;
  t.SubjectCount = static_cast<std::uint32_t>(r.Subjects);
  t.ItemCount = static_cast<std::uint32_t>(r.Items);
  t.ItemNames = {""};
  for (int j = 1; j <= r.Items; ++j) {
    // A non-empty item_names must hold a name for every item.
    t.ItemNames.push_back(item_names.empty() ? "I" + std::to_string(j) : item_names[j - 1]);
  }
  for (const int a : r.Answers) {
    t.Answers.push_back(static_cast<std::uint8_t>(a));
    if (a > t.MaxAnswer) t.MaxAnswer = static_cast<std::uint8_t>(a);
  }
  Workers workers(1);
  // Screening reads the table, so it runs after the answers and MaxAnswer are filled in.
  run.Screening = ScreenPolytomous(workers, t, RaschModel::kPartialCredit);
  PolytomousCml& cml = run.Cml;
  PolytomousMeasures& m = run.Measures;
  // One entry more than the items; entry 0 keeps its NaN or empty value.
  const std::size_t n = static_cast<std::size_t>(r.Items) + 1;
  cml.Beta.resize(n), cml.Threshold.resize(n), cml.ThresholdSe.resize(n);
  cml.Location.assign(n, nan), cml.LocationSe.assign(n, nan);
  m.ItemFit.assign(n, {nan, nan, nan, nan});
  m.PointMeasure.assign(n, nan);
  m.Categories.resize(n);
  for (int j = 1; j <= r.Items; ++j) {
    cml.Threshold[j] = r.Threshold[j - 1];
    cml.ThresholdSe[j] = r.ThresholdSe[j - 1];
    cml.Location[j] = r.Location[j - 1];
    cml.LocationSe[j] = 0.25;
    double beta = 0;
    // Each beta is minus the running sum of the thresholds: thresholds 0.5 and 1.0 give betas -0.5
    // and -1.5.
    for (const double tau : r.Threshold[j - 1]) cml.Beta[j].push_back(beta -= tau);
    m.ItemFit[j] = {r.InfitMsq[j - 1], r.InfitZstd[j - 1], r.OutfitMsq[j - 1], r.OutfitZstd[j - 1]};
    // The position h is the category itself, starting from 0.
    for (std::size_t h = 0; h < r.CategoryCount[j - 1].size(); ++h) {
      m.Categories[j].push_back({.Count = static_cast<std::uint32_t>(r.CategoryCount[j - 1][h]),
                                 .AverageMeasure = r.AverageMeasure[j - 1][h],
                                 .InfitMsq = 1.0,
                                 .OutfitMsq = 1.0});
    }
  }
  m.Measure = r.Theta;
  m.MeasureSe.assign(r.Theta.size(), 0.6);
  // The same values as Measure, so a test cannot tell the two apart by value.
  m.Wle = r.Theta;
  m.WleSe.assign(r.Theta.size(), 0.6);
  m.Persons = MomentsOf(r.Theta);
  m.Items = MomentsOf(r.Location);
  return run;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_PCMDAT_REPORT_H_

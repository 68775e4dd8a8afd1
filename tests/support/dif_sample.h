// Test support: analyses of differential item functioning built by hand, for
// the report's tests and the browser harness. Each group's difficulties are
// the sample difficulties of support/report_samples.h, with DIF planted on
// a few items; the contrasts, their p-values (two-sided normal), the Holm
// adjustment and the test of equal difficulty in every group are computed
// here from their formulas. Deterministic.
#ifndef PROX_SUPPORT_DIF_SAMPLE_H_
#define PROX_SUPPORT_DIF_SAMPLE_H_

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "estimate/dif_groups.h"
#include "support/report_samples.h"

namespace prox::testing {

struct DifRecipe {
  int items = 10;
  int groups = 2;
  std::uint64_t subjects_per_group = 500;
  std::uint64_t ungrouped = 7;
  // Items (numbers) whose difficulty in the last group is shifted by 0.8
  // logits, and the one that group answered all right (no estimate there).
  std::vector<std::uint32_t> shifted = {3};
  std::uint32_t all_right_in_last = 0;
};

// Holm's step-down adjustment, NaN entries left out, straight from its
// definition.
inline std::vector<double> HolmOf(const std::vector<double>& p) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (!std::isnan(p[i])) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return p[a] < p[b]; });
  std::vector<double> out(p.size(), kNoValue);
  double running = 0;
  for (std::size_t r = 0; r < order.size(); ++r) {
    running = std::max(running, std::min(1.0, static_cast<double>(order.size() - r) * p[order[r]]));
    out[order[r]] = running;
  }
  return out;
}

inline double TwoSidedP(double z) { return std::erfc(std::fabs(z) / std::sqrt(2.0)); }

inline DifAnalysis MakeDifSample(const DifRecipe& recipe) {
  const std::vector<double> delta = SampleDifficulties(recipe.items);
  const auto groups = static_cast<std::size_t>(recipe.groups);
  DifAnalysis a;
  a.Ungrouped = recipe.ungrouped;
  a.Groups.resize(groups);
  for (DifGroup& g : a.Groups) g.Subjects = recipe.subjects_per_group;
  for (int j = 0; j < recipe.items; ++j) {
    const auto number = static_cast<std::uint32_t>(j + 1);
    DifItem item;
    item.Item = number;
    for (std::size_t g = 0; g < groups; ++g) {
      DifItemGroup ig;
      ig.Answered = static_cast<std::uint32_t>(recipe.subjects_per_group);
      const bool last = g + 1 == groups;
      if (last && number == recipe.all_right_in_last) {
        ig.Status = DifItemStatus::kAllRight;
        ig.Right = ig.Answered;
      } else {
        ig.Status = DifItemStatus::kEstimated;
        const bool shifted =
            std::find(recipe.shifted.begin(), recipe.shifted.end(), number) != recipe.shifted.end();
        // A little noise that differs by item and group, well inside the SE.
        const double noise = 0.03 * std::sin(3.7 * j + 1.3 * static_cast<double>(g));
        ig.Difficulty = delta[j] + noise + (last && shifted ? 0.8 : 0.0);
        ig.Se = 0.09 + 0.02 * std::fabs(delta[j]);
      }
      item.Groups.push_back(ig);
    }
    for (std::size_t g = 1; g < groups; ++g) {
      DifContrast c;
      const DifItemGroup &ref = item.Groups[0], &focal = item.Groups[g];
      if (!std::isnan(focal.Difficulty)) {
        c.Contrast = focal.Difficulty - ref.Difficulty;
        c.Se = std::sqrt(focal.Se * focal.Se + ref.Se * ref.Se);
        c.Z = c.Contrast / c.Se;
        c.P = TwoSidedP(c.Z);
      }
      // The Mantel-Haenszel delta follows the contrast: -2.35 times it, about.
      c.Mh.Given = true;
      c.Mh.Delta = std::isnan(c.Contrast) ? 0.0 : -2.35 * c.Contrast;
      c.Mh.DeltaSe = 0.3;
      c.Mh.P = std::isnan(c.P) ? 1.0 : c.P;
      c.Mh.Class = EtsClassOf(c.Mh.Delta, c.Mh.DeltaSe, c.Mh.P);
      item.Focal.push_back(c);
    }
    // The test of equal difficulty: with two groups the contrast's; with
    // more, the weighted chi-square on G - 1 df.
    if (groups == 2) {
      item.ChiSquare = item.Focal[0].Z * item.Focal[0].Z;
      item.Df = 1;
      item.P = item.Focal[0].P;
    } else {
      double w = 0, wd = 0;
      bool all = true;
      for (const DifItemGroup& g : item.Groups) {
        all = all && !std::isnan(g.Difficulty);
        if (all) w += 1 / (g.Se * g.Se), wd += g.Difficulty / (g.Se * g.Se);
      }
      if (all) {
        const double mean = wd / w;
        double chi = 0;
        for (const DifItemGroup& g : item.Groups) {
          chi += (g.Difficulty - mean) * (g.Difficulty - mean) / (g.Se * g.Se);
        }
        item.ChiSquare = chi;
        item.Df = recipe.groups - 1;
        // The chi-square's upper tail on 2 df is exp(-x/2); on more, by the
        // series of the regularised gamma function.
        double term = std::exp(-chi / 2), sum = 0;
        const int df = item.Df;
        if (df % 2 == 0) {
          for (int i = 0; i < df / 2; ++i) {
            sum += term;
            term *= chi / 2 / (i + 1);
          }
          item.P = sum;
        } else {
          item.P = kNoValue;  // the samples use two or three groups
        }
      }
    }
    a.Items.push_back(item);
  }
  for (std::size_t g = 1; g < groups; ++g) {
    std::vector<double> p;
    for (const DifItem& item : a.Items) p.push_back(item.Focal[g - 1].P);
    const std::vector<double> holm = HolmOf(p);
    for (std::size_t i = 0; i < a.Items.size(); ++i) a.Items[i].Focal[g - 1].HolmP = holm[i];
  }
  std::vector<double> p;
  for (const DifItem& item : a.Items) p.push_back(item.P);
  const std::vector<double> holm = HolmOf(p);
  for (std::size_t i = 0; i < a.Items.size(); ++i) a.Items[i].HolmP = holm[i];
  for (const DifItem& item : a.Items) {
    if (!std::isnan(item.HolmP)) a.ItemsKept.push_back(item.Item);
  }
  a.Test.Statistic = 31.4;
  a.Test.Df = (recipe.groups - 1) * (static_cast<int>(a.ItemsKept.size()) - 1);
  a.Test.P = 0.0123;
  return a;
}

// Group names that need escaping, the first the reference group.
inline std::vector<std::string> DifGroupNames(int groups) {
  const std::vector<std::string> names = {
      "F <girls> & \"co\"", "M 'boys'", "altro \xC3\xA8 \xFF", "4th", "5th", "6th", "7th"};
  return std::vector<std::string>(names.begin(), names.begin() + groups);
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_DIF_SAMPLE_H_

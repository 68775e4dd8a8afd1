// The reliability of a set of measures: how much of their spread is not
// measurement error; and Cronbach's alpha of the test's raw scores.
//
// Over n measures m with standard errors s (a measure of weight f counting f
// times, n the total weight):
//   variance    V = sum (m - mean)^2 / (n - 1)
//   error       E = sum s^2 / n              (the mean squared SE)
//   reliability R = (V - E) / V
//   separation  G = sqrt(R / (1 - R)), the true spread in units of the error;
//                   0 when R <= 0 (the error covers all the spread), +infinity
//                   when R = 1 (no error).
// The mean and V are estimate/measure_moments.h's.
// R is given as computed, below 0 too. With fewer than two measures, or
// measures that do not vary, R and G are NaN (no value).
#ifndef PROX_ESTIMATE_RELIABILITY_H_
#define PROX_ESTIMATE_RELIABILITY_H_

#include <cstdint>
#include <span>

namespace prox {

struct WeightedMeasure {
  double measure = 0;
  double se = 0;
  std::uint64_t weight = 1;  // subjects (or items) that share the measure
};

struct Separation {
  double n = 0;  // total weight
  double mean = 0;
  double sd = 0;              // sqrt(V), with n - 1; NaN below two measures
  double min = 0, max = 0;    // the least and the greatest measure of weight above 0
  double error_variance = 0;  // E
  double reliability = 0;     // R
  double separation = 0;      // G
};

// Summed in the order given. With no measures every field but n is NaN.
Separation SeparationReliability(std::span<const WeightedMeasure> measures);

// Cronbach's alpha of dichotomous items, which is Kuder and Richardson's
// formula 20: with k items, p_j the share of the N subjects who answer item j
// right and V the variance of their raw scores (both over N),
//   alpha = k / (k - 1) (1 - sum p_j (1 - p_j) / V).
// right_by_item: the subjects who answer each item right, for the k items;
// subjects_by_score: how many subjects have raw score 0..k on these items
// (k + 1 entries). NaN when k < 2 or the scores do not vary.
double KuderRichardson20(std::span<const std::uint64_t> right_by_item,
                         std::span<const std::uint64_t> subjects_by_score);

}  // namespace prox

#endif  // PROX_ESTIMATE_RELIABILITY_H_

// The point-measure correlation of each item: the Pearson correlation of the
// item's answers (1 right, 0 wrong) with the measures of the subjects who
// gave them, each subject counting once.
//
// Over N subjects with measures m, mean M, and an item that R of them answer
// right:
//   r = sum x (m - M) / sqrt(sum (m - M)^2 * R (N - R) / N),
// the sums taken over the patterns in the order given, each term f times for
// a pattern of f subjects. r is NaN (no value) when the item's answers or
// the measures do not vary.
#ifndef PROX_ESTIMATE_POINT_MEASURE_H_
#define PROX_ESTIMATE_POINT_MEASURE_H_

#include <cstddef>
#include <span>
#include <vector>

#include "estimate/standard_fit.h"

namespace prox {

class Workers;

// By item j = 0..ItemCount-1, every item whether in the analysis or not,
// over patterns read in place (estimate/standard_fit.h); a pattern of
// frequency 0 adds nothing.
// REQUIRES: every pattern's answers hold a bit for every item.
std::vector<double> PointMeasureCorrelations(Workers& workers, const FitPatternSource& patterns,
                                             std::size_t item_count);

}  // namespace prox

#endif  // PROX_ESTIMATE_POINT_MEASURE_H_

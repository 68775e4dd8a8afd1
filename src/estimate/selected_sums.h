// The additions of the fit's totals, each term one of two by an answer: the
// right term where the answer's bit is 1, the wrong one where it is 0, added
// as Stored(total + Real(term)) (base/real.h). Where the processor has the
// vector instructions for it (AVX2), four additions go at once in double
// arithmetic (base/stored_sum.h); elsewhere one at a time in long double.
// The results are the same bit for bit.
//
// Answer bits come 64 to a word, the first one its most significant bit.
#ifndef PROX_ESTIMATE_SELECTED_SUMS_H_
#define PROX_ESTIMATE_SELECTED_SUMS_H_

#include <cstddef>
#include <cstdint>

namespace prox {

// total[m] for m < count, each with its own term: right[m] or wrong[m] by
// answer m of a row of `bits`, for each of `rows` rows in turn; a row's
// answers take (count + 63) / 64 words, the rows one after the other.
void AddSelectedRows(const double* right, const double* wrong, const std::uint64_t* bits,
                     std::size_t rows, std::size_t count, double* total);

// The totals of kSelectedLanes patterns, side by side: each adds the terms
// of m = 0..count-1 in turn, right[m] or wrong[m] by its own answer m. The
// answers of lane p are bits[w * kSelectedLanes + p], w = 0, 1, ...
inline constexpr std::size_t kSelectedLanes = 8;
void AddSelectedColumns(const double* right, const double* wrong, const std::uint64_t* bits,
                        std::size_t count, double* total);

// The same, one addition at a time in long double: what the two above do
// where the processor lacks AVX2.
void AddSelectedRowsByOne(const double* right, const double* wrong, const std::uint64_t* bits,
                          std::size_t rows, std::size_t count, double* total);
void AddSelectedColumnsByOne(const double* right, const double* wrong, const std::uint64_t* bits,
                             std::size_t count, double* total);

}  // namespace prox

#endif  // PROX_ESTIMATE_SELECTED_SUMS_H_

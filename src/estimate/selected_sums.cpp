/*
 * Adds up fit totals in which an answer bit picks each term, either along rows (one total per
 * item) or down columns (one total per pattern). The public entry points choose at run time
 * between AVX2 loops and the one-by-one loops. Both must give the same bits, so each total takes
 * its terms in the same order, rounded after every addition. The vector path therefore checks each
 * double sum and redoes doubtful lanes in long double.
 */
#include "estimate/selected_sums.h"

#include "base/real.h"
#include "base/stored_sum.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PROX_SELECTED_SUMS_AVX2 1
#endif

namespace prox {
namespace {

// Answer m of `bits`: 1 or 0, without a branch, since answers are as good as
// random.
std::size_t Answer(const std::uint64_t* bits, std::size_t m) {
  // The first answer is the top bit: m = 0 shifts by 63, and m = 65 reads word 1 shifted by 62.
  return bits[m / 64] >> (63 - m % 64) & 1;
}

// AddSelectedRowByOne from item `first` on.
void RowByOne(const double* right, const double* wrong, const std::uint64_t* bits,
              std::size_t first, std::size_t count, double* total) {
  // Wrong comes first so that the answer bit, 0 or 1, is itself the index.
  const double* terms[2] = {wrong, right};
  for (std::size_t m = first; m < count; ++m) {
    // Every addition is rounded to the stored value before the next one, so terms may not be
    // regrouped or reordered without changing the result.
    total[m] = Stored(total[m] + Real(terms[Answer(bits, m)][m]));
  }
}

}  // namespace

void AddSelectedColumnsByOne(const double* right, const double* wrong, const std::uint64_t* bits,
                             std::size_t count, double* total) {
  const double* terms[2] = {wrong, right};
  // Four chains of additions at a time, so that they advance together.
  for (std::size_t p0 = 0; p0 < kSelectedLanes; p0 += 4) {
    double t[4] = {total[p0], total[p0 + 1], total[p0 + 2], total[p0 + 3]};
    for (std::size_t m = 0; m < count; ++m) {
      // Words are interleaved by lane: for m = 70 and p0 = 4 this points at bits[12], and lane 5
      // reads bits[13].
      const std::uint64_t* word = bits + m / 64 * kSelectedLanes + p0;
      for (std::size_t p = 0; p < 4; ++p) {
        t[p] = Stored(t[p] + Real(terms[word[p] >> (63 - m % 64) & 1][m]));
      }
    }
    for (std::size_t p = 0; p < 4; ++p) total[p0 + p] = t[p];
  }
}

void AddSelectedRowsByOne(const double* right, const double* wrong, const std::uint64_t* bits,
                          std::size_t rows, std::size_t count, double* total) {
  // Rounded up to whole words: 65 answers take 2, and the unused bits at the end of a row are
  // never read as answers.
  const std::size_t words = (count + 63) / 64;
  for (std::size_t r = 0; r < rows; ++r) RowByOne(right, wrong, bits + r * words, 0, count, total);
}

namespace {

#ifdef PROX_SELECTED_SUMS_AVX2

// The lanes of s = a + b that the test of base/stored_sum.h rejects (bit l
// of `passed` clear), added again through long double. Out of line, so
// that the common case keeps its registers.
[[gnu::noinline]] void RedoLanes(const double* a, const double* b, int passed, double* s) {
  for (int lane = 0; lane < 4; ++lane) {
    if ((passed >> lane & 1) == 0) s[lane] = Stored(Real(a[lane]) + b[lane]);
  }
}

// StoredSum (base/stored_sum.h) of four lanes.
[[gnu::target("avx2")]] inline __m256d StoredSum4(__m256d a, __m256d b) {
  // The next steps recover e, the rounding error of s, from the differences; they depend on the
  // exact order of operations and must not be simplified algebraically. If e, enlarged by
  // kSumErrorWidening, still leaves s unchanged, the exact sum is clear of a halfway point, where
  // rounding to long double and then to double could differ from rounding once.
  const __m256d s = _mm256_add_pd(a, b);
  const __m256d b_part = _mm256_sub_pd(s, a);
  const __m256d e =
      _mm256_add_pd(_mm256_sub_pd(a, _mm256_sub_pd(s, b_part)), _mm256_sub_pd(b, b_part));
  const __m256d widened = _mm256_add_pd(s, _mm256_mul_pd(e, _mm256_set1_pd(kSumErrorWidening)));
  // The comparison is ordered, so a lane with NaN fails and is redone. That includes a sum that
  // overflows to infinity, since its e becomes NaN.
  const int passed = _mm256_movemask_pd(_mm256_cmp_pd(widened, s, _CMP_EQ_OQ));
  if (passed == 0xF) return s;
  // _mm256_store_pd and _mm256_load_pd require 32-byte alignment.
  alignas(32) double lanes[3][4];
  _mm256_store_pd(lanes[0], a);
  _mm256_store_pd(lanes[1], b);
  _mm256_store_pd(lanes[2], s);
  RedoLanes(lanes[0], lanes[1], passed, lanes[2]);
  return _mm256_load_pd(lanes[2]);
}

// The term of each lane: right where the lane's selector has its top bit
// set, wrong where not.
[[gnu::target("avx2")]] inline __m256d Select4(__m256d right, __m256d wrong, __m256i selector) {
  // The blend looks only at the top bit of each lane, so the answers still waiting in the lower
  // bits do no harm.
  return _mm256_blendv_pd(wrong, right, _mm256_castsi256_pd(selector));
}

[[gnu::target("avx2")]] void RowsByFour(const double* right, const double* wrong,
                                        const std::uint64_t* bits, std::size_t rows,
                                        std::size_t count, double* total) {
  // The arguments run from the highest lane down: lane 0 shifts by 0 and lane 3 by 3, bringing
  // answers m to m + 3 to the top bits of their lanes.
  const __m256i lane_shift = _mm256_set_epi64x(3, 2, 1, 0);
  const std::size_t words = (count + 63) / 64;
  for (std::size_t r = 0; r < rows; ++r, bits += words) {
    std::size_t m = 0;
    for (; m + 4 <= count; m += 4) {
      // m is a multiple of 4, so four answers never straddle two words: at m = 60 the last four of
      // the word remain, and m = 64 starts the next.
      const __m256i word = _mm256_set1_epi64x(static_cast<long long>(bits[m / 64] << (m % 64)));
      const __m256d term = Select4(_mm256_loadu_pd(right + m), _mm256_loadu_pd(wrong + m),
                                   _mm256_sllv_epi64(word, lane_shift));
      _mm256_storeu_pd(total + m, StoredSum4(_mm256_loadu_pd(total + m), term));
    }
    // The 0 to 3 items left over: with count = 10 the vector loop does 0 to 7 and this does 8 and
    // 9.
    RowByOne(right, wrong, bits, m, count, total);
  }
}

[[gnu::target("avx2")]] void ColumnsByFour(const double* right, const double* wrong,
                                           const std::uint64_t* bits, std::size_t count,
                                           double* total) {
  // Two registers of four doubles hold all the lanes; another lane count would need a different
  // loop.
  static_assert(kSelectedLanes == 8);
  __m256d low = _mm256_loadu_pd(total), high = _mm256_loadu_pd(total + 4);
  for (std::size_t w = 0; w * 64 < count; ++w) {
    const auto* word = reinterpret_cast<const __m256i*>(bits + w * kSelectedLanes);
    __m256i low_bits = _mm256_loadu_si256(word), high_bits = _mm256_loadu_si256(word + 1);
    // The last word may be partly filled: with count = 70, the second word ends at 70, not 128.
    const std::size_t end = count - w * 64 < 64 ? count : w * 64 + 64;
    for (std::size_t m = w * 64; m < end; ++m) {
      const __m256d r = _mm256_broadcast_sd(right + m), v = _mm256_broadcast_sd(wrong + m);
      low = StoredSum4(low, Select4(r, v, low_bits));
      high = StoredSum4(high, Select4(r, v, high_bits));
      // Doubling shifts each lane left by one, bringing the next answer to the top bit, so it has
      // to come after both selections.
      low_bits = _mm256_add_epi64(low_bits, low_bits);
      high_bits = _mm256_add_epi64(high_bits, high_bits);
    }
  }
  _mm256_storeu_pd(total, low);
  _mm256_storeu_pd(total + 4, high);
}

// The processor is asked once and the answer kept, as this runs on every call of the entry points.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif  // PROX_SELECTED_SUMS_AVX2

}  // namespace

void AddSelectedRows(const double* right, const double* wrong, const std::uint64_t* bits,
                     std::size_t rows, std::size_t count, double* total) {
#ifdef PROX_SELECTED_SUMS_AVX2
  // Has to be tested before the call: RowsByFour is compiled for AVX2 whatever the build's target,
  // and its instructions would fault on a processor without it.
  if (HasAvx2()) return RowsByFour(right, wrong, bits, rows, count, total);
#endif
  AddSelectedRowsByOne(right, wrong, bits, rows, count, total);
}

void AddSelectedColumns(const double* right, const double* wrong, const std::uint64_t* bits,
                        std::size_t count, double* total) {
#ifdef PROX_SELECTED_SUMS_AVX2
  if (HasAvx2()) return ColumnsByFour(right, wrong, bits, count, total);
#endif
  AddSelectedColumnsByOne(right, wrong, bits, count, total);
}

}  // namespace prox

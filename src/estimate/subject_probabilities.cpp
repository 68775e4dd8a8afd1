#include "estimate/subject_probabilities.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace prox {
namespace {

// The hot loops are inlined into SubjectProbabilities, which x86-64 builds
// also compile for AVX2 (chosen at run time where the processor has it).
// Only additions and multiplications of the same operands in the same
// order, never fused: both versions give the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define PROX_WIDE_VERSIONS __attribute__((target_clones("avx2", "default")))
#else
#define PROX_WIDE_VERSIONS
#endif
#define PROX_INLINE inline __attribute__((always_inline))

// A table is rescaled when the bound on its growth since it was last
// rescaled passes this.
constexpr double kGrowthLimit = 0x1p400;

// Orders lo .. hi of a table, both included.
struct Window {
  std::ptrdiff_t lo, hi;
};

// The window of F_t that the leave-one-outs of order r-1 read.
Window ForwardWindow(std::ptrdiff_t n, std::ptrdiff_t r, std::ptrdiff_t t) {
  return {std::max<std::ptrdiff_t>(0, r - n + t), std::min(t, r - 1)};
}

// The window of B_tau, stored reversed (entry w holds order r-1-w), that
// the leave-one-out of item tau-1 reads: the same entries as F_{tau-1}'s.
Window BackwardWindow(std::ptrdiff_t n, std::ptrdiff_t r, std::ptrdiff_t tau) {
  return ForwardWindow(n, r, tau - 1);
}

// to[s] = from(s) + e from(s-1) over `next`, from() being 0 outside `last`.
// REQUIRES: next.lo is last.lo or last.lo + 1, next.hi is last.hi or
// last.hi + 1.
PROX_INLINE void ExtendForward(const double* __restrict from, Window last, double e,
                               double* __restrict to, Window next) {
  std::ptrdiff_t s = next.lo;
  if (s == last.lo && s <= next.hi) {  // from(s-1) is 0
    to[s] = from[s];
    ++s;
  }
  const std::ptrdiff_t both_end = std::min(next.hi, last.hi);
  for (; s <= both_end; ++s) to[s] = from[s] + e * from[s - 1];
  if (s == last.hi + 1 && s <= next.hi) to[s] = e * from[s - 1];
}

// The reversed backward step: to[w] = from(w) + e from(w+1) over `next`,
// from() being 0 outside `last`.
// REQUIRES: next.lo is last.lo or last.lo - 1, next.hi is last.hi or
// last.hi - 1.
PROX_INLINE void ExtendBackward(const double* __restrict from, Window last, double e,
                                double* __restrict to, Window next) {
  std::ptrdiff_t w = next.lo;
  if (w == last.lo - 1) {  // from(w) is 0
    to[w] = e * from[w + 1];
    ++w;
  }
  const std::ptrdiff_t both_end = std::min(next.hi, last.hi - 1);
  for (; w <= both_end; ++w) to[w] = from[w] + e * from[w + 1];
  if (w == last.hi && w <= next.hi) to[w] = from[w];
}

// Four doubles, added and multiplied lane by lane.
typedef double Lanes __attribute__((vector_size(32)));

// a[s] b[s] + .. a[s+3] b[s+3] added lane by lane into `sum` (the lanes
// through a reference: no vector crosses a call).
PROX_INLINE void AddProducts(Lanes& sum, const double* a, const double* b) {
  Lanes x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  sum += x * y;
}

// sum of a[s] b[s] over s in [lo, hi]: 16 partial sums (four vectors of
// four, so that the additions do not wait on each other), added pairwise in
// a fixed order.
PROX_INLINE double Dot(const double* a, const double* b, std::ptrdiff_t lo, std::ptrdiff_t hi) {
  Lanes p0 = {}, p1 = {}, p2 = {}, p3 = {};
  std::ptrdiff_t s = lo;
  for (; s + 15 <= hi; s += 16) {
    AddProducts(p0, a + s, b + s);
    AddProducts(p1, a + s + 4, b + s + 4);
    AddProducts(p2, a + s + 8, b + s + 8);
    AddProducts(p3, a + s + 12, b + s + 12);
  }
  for (; s + 3 <= hi; s += 4) AddProducts(p0, a + s, b + s);
  double tail = 0;
  for (; s <= hi; ++s) tail += a[s] * b[s];
  const Lanes p = (p0 + p1) + (p2 + p3);
  return ((p[0] + p[1]) + (p[2] + p[3])) + tail;
}

// Scales the window of `table` by a power of two that brings its largest
// entry into [1/2, 1), adding the power taken out to `exponent`.
PROX_INLINE void Rescale(double* table, Window window, int& exponent) {
  double largest = 0;
  for (std::ptrdiff_t s = window.lo; s <= window.hi; ++s) largest = std::max(largest, table[s]);
  if (largest == 0) return;
  int x = 0;
  std::frexp(largest, &x);
  const double factor = std::ldexp(1.0, -x);
  for (std::ptrdiff_t s = window.lo; s <= window.hi; ++s) table[s] *= factor;
  exponent += x;
}

// Bounds on a table's largest entry relative to its value when the table
// was last rescaled: adding an item with parameter e multiplies it by at
// most 1 + e and at least min(1, e). The table is rescaled when either
// bound leaves [1 / kGrowthLimit, kGrowthLimit].
struct Growth {
  double high = 1, low = 1;
  void Add(double e, double* table, Window window, int& exponent) {
    high *= 1 + e;
    low *= std::min(1.0, e);
    if (high <= kGrowthLimit && low >= 1 / kGrowthLimit) return;
    Rescale(table, window, exponent);
    high = low = 1;
  }
};

}  // namespace

PROX_WIDE_VERSIONS double SubjectProbabilities(std::span<const double> epsilon, std::uint32_t score,
                                               std::span<double> right,
                                               std::span<const ItemPair> pairs,
                                               std::span<double> both_right,
                                               SubjectScratch& scratch) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(epsilon.size());
  const std::ptrdiff_t r = score;
  const std::size_t row = static_cast<std::size_t>(r);
  // Backward tables B_tau for tau = 1 .. n, row tau - 1.
  scratch.backward.resize(static_cast<std::size_t>(n) * row);
  scratch.backward_exponent.resize(static_cast<std::size_t>(n) + 1);
  double* backward = scratch.backward.data();
  const auto b_row = [&](std::ptrdiff_t tau) {
    return backward + static_cast<std::size_t>(tau - 1) * row;
  };
  {
    Window w = BackwardWindow(n, r, n);  // B_n = 1: order 0, entry r-1
    b_row(n)[w.lo] = 1;
    scratch.backward_exponent[static_cast<std::size_t>(n)] = 0;
    int exponent = 0;
    Growth growth;
    for (std::ptrdiff_t tau = n - 1; tau >= 1; --tau) {
      const Window next = BackwardWindow(n, r, tau);
      ExtendBackward(b_row(tau + 1), w, epsilon[static_cast<std::size_t>(tau)], b_row(tau), next);
      w = next;
      growth.Add(epsilon[static_cast<std::size_t>(tau)], b_row(tau), w, exponent);
      scratch.backward_exponent[static_cast<std::size_t>(tau)] = exponent;
    }
  }

  // Forward through the items: each leave-one-out, each pair from its first.
  for (std::vector<double>& f : scratch.forward) f.assign(row, 0.0);
  scratch.weight.resize(static_cast<std::size_t>(n) + pairs.size());
  scratch.weight_exponent.resize(scratch.weight.size());
  double* weight = scratch.weight.data();
  int* weight_exponent = scratch.weight_exponent.data();
  double* forward = scratch.forward[0].data();
  double* spare = scratch.forward[1].data();
  forward[0] = 1;
  int f_exponent = 0;
  Growth growth;
  std::size_t next_pair = 0;
  for (std::ptrdiff_t t = 0; t < n; ++t) {
    const Window w = ForwardWindow(n, r, t);
    const std::size_t ut = static_cast<std::size_t>(t);
    weight[ut] = epsilon[ut] * Dot(forward, b_row(t + 1), w.lo, w.hi);
    weight_exponent[ut] = f_exponent + scratch.backward_exponent[ut + 1];
    for (; next_pair < pairs.size() && pairs[next_pair].First == ut; ++next_pair) {
      const std::ptrdiff_t q = pairs[next_pair].Second;
      // F_t times the items between, orders up to r - 2.
      scratch.pair.assign(row, 0.0);
      double* h = scratch.pair.data();
      Window hw{w.lo, std::min(w.hi, r - 2)};
      std::copy(forward + hw.lo, forward + hw.hi + 1, h + hw.lo);
      int h_exponent = f_exponent;
      Growth h_growth;
      for (std::ptrdiff_t c = t + 1; c < q; ++c) {
        const Window next{hw.lo, std::min(hw.hi + 1, r - 2)};
        const double e = epsilon[static_cast<std::size_t>(c)];
        for (std::ptrdiff_t s = next.hi; s > hw.lo; --s) {
          h[s] = (s <= hw.hi ? h[s] : 0.0) + e * h[s - 1];
        }
        hw = next;
        h_growth.Add(e, h, hw, h_exponent);
      }
      // B_{q+1}(r-2-s) is entry s+1 of its reversed row.
      const Window bw = BackwardWindow(n, r, q + 1);
      const std::ptrdiff_t lo = std::max(hw.lo, bw.lo - 1), hi = std::min(hw.hi, bw.hi - 1);
      const double* b = b_row(q + 1);
      double sum = 0;
      for (std::ptrdiff_t s = lo; s <= hi; ++s) sum += h[s] * b[s + 1];
      const std::size_t slot = static_cast<std::size_t>(n) + next_pair;
      weight[slot] = epsilon[ut] * epsilon[static_cast<std::size_t>(q)] * sum;
      weight_exponent[slot] =
          h_exponent + scratch.backward_exponent[static_cast<std::size_t>(q) + 1];
    }
    if (t + 1 < n) {
      const Window next = ForwardWindow(n, r, t + 1);
      ExtendForward(forward, w, epsilon[ut], spare, next);
      std::swap(forward, spare);
      growth.Add(epsilon[ut], forward, next, f_exponent);
    }
  }

  // gamma_r = sum_t weight_t / r, the weights brought to the exponent of
  // the largest (most often they all have the same).
  const std::size_t slots = scratch.weight.size();
  bool same = true;
  for (std::size_t t = 1; t < slots; ++t) same = same && weight_exponent[t] == weight_exponent[0];
  int top = weight_exponent[0];
  if (!same) {
    for (std::size_t t = 0; t < slots; ++t) {
      int x = 0;
      weight[t] = std::frexp(weight[t], &x);
      weight_exponent[t] += x;
    }
    top = std::numeric_limits<int>::min();
    for (std::ptrdiff_t t = 0; t < n; ++t) {
      if (weight[t] != 0) top = std::max(top, weight_exponent[t]);
    }
    for (std::size_t t = 0; t < slots; ++t) {
      weight[t] = std::ldexp(weight[t], weight_exponent[t] - top);
    }
  }
  double sum = 0;
  for (std::ptrdiff_t t = 0; t < n; ++t) sum += weight[t];
  const double scale = static_cast<double>(r) / sum;
  for (std::ptrdiff_t t = 0; t < n; ++t) {
    right[static_cast<std::size_t>(t)] = weight[static_cast<std::size_t>(t)] * scale;
  }
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    const std::size_t slot = static_cast<std::size_t>(n) + p;
    both_right[p] = weight[slot] * scale;
  }
  return std::log(sum / static_cast<double>(r)) + top * std::log(2.0);
}

}  // namespace prox

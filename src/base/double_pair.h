// Two doubles side by side, and two 64-bit masks, for the vector
// instructions that take two doubles at a time (the baseline x86-64 build
// has them): loops over items written on pairs run two items a step, each
// half's arithmetic the same to the bit as it would be on its own. A cast
// between DoublePair and PairMask reinterprets the bits.
#ifndef PROX_BASE_DOUBLE_PAIR_H_
#define PROX_BASE_DOUBLE_PAIR_H_

#include <cstdint>
#include <cstring>

namespace prox {

using DoublePair = double __attribute__((vector_size(16)));
using PairMask = std::int64_t __attribute__((vector_size(16)));

// The two doubles at `at` (any alignment).
inline DoublePair LoadPair(const double* at) {
  DoublePair v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

inline void StorePair(double* at, DoublePair v) { std::memcpy(at, &v, sizeof v); }

// All ones in a half whose condition holds, 0 in the other.
inline PairMask MaskOf(bool first, bool second) {
  return PairMask{-static_cast<std::int64_t>(first), -static_cast<std::int64_t>(second)};
}

// `yes` in a half whose mask is all ones, `no` where it is 0, without a
// branch (for conditions as good as random to a branch predictor).
inline DoublePair Pick(DoublePair no, DoublePair yes, PairMask mask) {
  return reinterpret_cast<DoublePair>((reinterpret_cast<PairMask>(yes) & mask) |
                                      (reinterpret_cast<PairMask>(no) & ~mask));
}

}  // namespace prox

#endif  // PROX_BASE_DOUBLE_PAIR_H_

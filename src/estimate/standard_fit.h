// The standard Rasch fit of dichotomous answers: infit and outfit mean
// squares of every item and every response pattern, and their standardized
// forms, as Rasch software in general reports them.
//
// A subject of measure b answers item j of difficulty d right (x = 1) with
// probability P = e / (1 + e), e = exp(b - d). With W = P(1 - P), the
// standardized residual z = (x - P) / sqrt(W) and C = P(1 - P)(1 - 3P + 3P^2)
// (the fourth central moment of x), over the n answers of an item or of a
// subject:
//   outfit = sum z^2 / n               q^2 = sum (C / W^2) / n^2 - 1 / n
//   infit  = sum (x - P)^2 / sum W     q^2 = sum (C - W^2) / (sum W)^2
//   zstd   = (msq^(1/3) - 1) (3 / q) + q / 3
// (the Wilson-Hilferty cube-root transformation of the mean square to a unit
// normal deviate). Each subject counts once: a pattern given by f subjects
// adds f times its terms to every item's sums.
//
// The subjects come grouped by distinct response pattern; the subjects of a
// pattern share one measure, so the fit of a pattern is the fit of each of
// its subjects. A term depends only on (measure, item): patterns with the
// measure of one of the last four met (a list sorted by score) share a row
// of terms. The cost is O(patterns x items) additions and O(rows made x
// items) exponentials; in the worst case, every pattern with a measure of
// its own, a row per pattern.
//
// Every total is summed in a fixed order (an item's over the patterns in the
// order given, a pattern's over the items in item order), whatever the
// number of threads, so results are the same bit for bit from run to run.
#ifndef PROX_ESTIMATE_STANDARD_FIT_H_
#define PROX_ESTIMATE_STANDARD_FIT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/bit_set.h"

namespace prox {

class MemoryBudget;
class Workers;

// The answers of one pattern: item j (0-based) is right when bit
// first_bit + j of the set is set. The set belongs to the caller.
struct AnswerBits {
  BitView Bits;
  std::size_t FirstBit = 0;

  bool Right(std::size_t j) const { return Bits.Bit(FirstBit + j) != 0; }
};

// One distinct pattern: its answers, the number of subjects who gave it and
// their common measure (logits).
struct FitPattern {
  AnswerBits Answers;
  std::uint64_t Frequency = 1;
  double Measure = 0;
};

// The items: difficulty (logits) and whether the item is in the analysis
// (nonzero), both by item j = 0..Count-1. Items out of the analysis add to
// no sum. REQUIRES: equal lengths. The spans belong to the caller.
struct FitItems {
  std::span<const double> Difficulty;
  std::span<const std::uint8_t> InAnalysis;
};

// The model's terms for one (measure, item) pair. `z2` and `r2` are indexed
// by the answer x (0 wrong, 1 right).
struct ModelTerm {
  double W = 0;          // W = P(1 - P)
  double Z2[2] = {};     // z^2: P / (1 - P) = e for x = 0, (1 - P) / P = 1 / e for x = 1
  double R2[2] = {};     // (x - P)^2: P^2 and (1 - P)^2
  double OutfitVar = 0;  // C / W^2 - 1 = e + 1/e - 2
  double InfitVar = 0;   // C - W^2 = W (1 - 2P)^2
};

// The terms of a subject of `measure` on an item of `difficulty`, each taken
// in a form that loses no digits far from P = 1/2 or near it.
ModelTerm MakeModelTerm(double measure, double difficulty);

// The running sums of one item's or one subject's fit; `weight` is the
// number of subjects the answer stands for.
struct FitSums {
  double N = 0;          // answers
  double Z2 = 0;         // sum z^2
  double OutfitVar = 0;  // sum (C / W^2 - 1)
  double R2 = 0;         // sum (x - P)^2
  double W = 0;          // sum W
  double InfitVar = 0;   // sum (C - W^2)

  void Add(const ModelTerm& term, bool right, double weight = 1.0) {
    const int x = right ? 1 : 0;
    N += weight;
    Z2 += weight * term.Z2[x];
    OutfitVar += weight * term.OutfitVar;
    R2 += weight * term.R2[x];
    W += weight * term.W;
    InfitVar += weight * term.InfitVar;
  }
};

// Mean squares and standardized forms. A value that the sums leave undefined
// is NaN (an empty field in a table): all four with no answers; a zstd whose
// q is 0, which happens only when every P is exactly 1/2.
struct MeanSquareFit {
  double InfitMsq, InfitZstd, OutfitMsq, OutfitZstd;
};

MeanSquareFit FinishFit(const FitSums& sums);

// The patterns as the fit reads them, without a copy of their list:
// Visit(begin, end, visit) calls visit(i, pattern) for i = begin..end-1 in
// order. It must be safe to call for different ranges at once.
class FitPatternSource {
 public:
  using Visitor = std::function<void(std::size_t i, const FitPattern& pattern)>;
  virtual ~FitPatternSource() = default;
  virtual std::size_t size() const = 0;
  virtual void Visit(std::size_t begin, std::size_t end, const Visitor& visit) const = 0;
};

// The standard fit over the patterns given and the items in the analysis,
// each part only when asked: the items' into `item_fit` (by
// item; left as it is for an item out of the analysis) unless it is empty,
// the patterns' into `pattern_fit` (by pattern) unless it is empty. A
// pattern of frequency 0 adds to no item's sums and gets the fit of no
// answers (all NaN). REQUIRES: item_fit empty or as long as the items,
// pattern_fit empty or as long as the patterns.
void ComputeStandardFit(Workers& workers, MemoryBudget& memory, const FitPatternSource& patterns,
                        const FitItems& items, std::span<MeanSquareFit> item_fit,
                        std::span<MeanSquareFit> pattern_fit);

}  // namespace prox

#endif  // PROX_ESTIMATE_STANDARD_FIT_H_

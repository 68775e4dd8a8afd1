#include "estimate/table_prox.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#include "base/double_pair.h"
#include "base/parallel.h"

namespace prox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// 1.7 squared: the factor 1.7 brings the logistic curve close to the normal
// ogive.
constexpr double kLogisticSquare = 2.89;

// The score points given to an extreme score to make its log-odds finite.
constexpr double kExtremeAdjustment = 0.3;

// Subjects a share of the items' sums runs over: each share sums into a row
// of its own, the rows added in share order, so that the totals do not
// depend on the number of threads.
constexpr std::size_t kRowsPerShare = 4096;

// What the iteration reads besides the table: the items in the analysis as
// weights (so that the loops over the cells run without a branch) and the
// subjects whose abilities the items' spreads run over.
struct Cells {
  const ResponseTable& table;
  const TableScreening& screening;
  std::vector<double> active;       // by item 0..k-1: 1 in the analysis, else 0
  std::vector<std::size_t> scored;  // the valid subjects with 0 < score < analysed
};

Cells CellsOf(const ResponseTable& table, const TableScreening& screening) {
  Cells c{table, screening, std::vector<double>(table.ItemCount, 0.0), {}};
  for (std::uint32_t j = 1; j <= table.ItemCount; ++j) {
    c.active[j - 1] = screening.ActiveItems.BitsIsSet(j) ? 1.0 : 0.0;
  }
  for (std::size_t s = 0; s < table.SubjectCount; ++s) {
    if (screening.SubjectStatus[s] != TableStatus::kAnalysed) continue;
    if (screening.Score[s] > 0 && screening.Score[s] < screening.Analysed[s]) c.scored.push_back(s);
  }
  return c;
}

// `value` when the mask is all ones, +0 when it is 0, without a branch (which
// answers are missing is as good as random to a branch predictor).
inline double Keep(double value, std::uint64_t mask) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) & mask);
}

// The mean and the spread (variance, with n - 1) of a set of values from
// their count, their sum and their sum of squares about a shift; a spread of
// fewer than two values is 0.
struct Spread {
  double mean = 0, variance = 0;
};

Spread SpreadOf(double n, double sum, double squares, double shift) {
  Spread s;
  if (!(n > 0)) return s;
  s.mean = shift + sum / n;
  if (n > 1) s.variance = std::max(0.0, (squares - sum * sum / n) / (n - 1));
  return s;
}

// The spread of the abilities of the scored subjects who answered each
// item, by item 0..k-1 (every item with an answer, in the analysis or not).
std::vector<Spread> AbilitySpreads(Workers& workers, const Cells& c,
                                   const std::vector<double>& ability) {
  const std::size_t k = c.table.ItemCount;
  double shift = 0;
  for (std::size_t s : c.scored) shift += ability[s];
  shift /= static_cast<double>(c.scored.size());
  const std::size_t shares = (c.scored.size() + kRowsPerShare - 1) / kRowsPerShare;
  std::vector<double> sums(shares * 3 * k, 0.0);
  workers.ForEach(shares, 3 * c.scored.size() * k, [&](std::size_t share) {
    double* n = sums.data() + share * 3 * k;
    double* sum = n + k;
    double* squares = sum + k;
    const std::size_t end = std::min(c.scored.size(), (share + 1) * kRowsPerShare);
    for (std::size_t at = share * kRowsPerShare; at < end; ++at) {
      const std::size_t s = c.scored[at];
      const std::uint8_t* row = c.table.Answers.data() + s * k;
      const double b = ability[s] - shift;
      const double b2 = b * b;
      const DoublePair zero = {0, 0}, ones = {1, 1}, bs = {b, b}, b2s = {b2, b2};
      std::size_t j = 0;
      for (; j + 2 <= k; j += 2) {
        const PairMask given = MaskOf(row[j] != kMissingAnswer, row[j + 1] != kMissingAnswer);
        StorePair(n + j, LoadPair(n + j) + Pick(zero, ones, given));
        StorePair(sum + j, LoadPair(sum + j) + Pick(zero, bs, given));
        StorePair(squares + j, LoadPair(squares + j) + Pick(zero, b2s, given));
      }
      if (j < k) {
        const std::uint64_t given = -std::uint64_t{row[j] != kMissingAnswer};
        n[j] += Keep(1.0, given);
        sum[j] += Keep(b, given);
        squares[j] += Keep(b2, given);
      }
    }
  });
  const Spread all = SpreadOf(1, 0, 0, shift);
  std::vector<Spread> spreads(k);
  for (std::size_t j = 0; j < k; ++j) {
    double n = 0, sum = 0, squares = 0;
    for (std::size_t share = 0; share < shares; ++share) {
      const double* row = sums.data() + share * 3 * k;
      n += row[j], sum += row[k + j], squares += row[2 * k + j];
    }
    // An item that no scored subject answered sits at their mean.
    spreads[j] = n > 0 ? SpreadOf(n, sum, squares, shift) : all;
  }
  return spreads;
}

// The log-odds of a wrong answer to item j (1-based) among the valid
// subjects who answered it, and the product s (n - s) of its standard
// error; an item right (or wrong) for all of them is given s = n - 0.3 (or
// 0.3). NaN for an item no valid subject answered.
struct ItemLogit {
  double logit = kNoValue, product = kNoValue, answered = 0;
};

ItemLogit LogitOf(const TableScreening& screening, std::uint32_t j) {
  ItemLogit l;
  const double n = screening.ItemAnswered[j];
  if (!(n > 0)) return l;
  double s = screening.ItemRight[j];
  if (screening.ItemStatus[j] == TableStatus::kAllRight) s = n - kExtremeAdjustment;
  if (screening.ItemStatus[j] == TableStatus::kAllWrong) s = kExtremeAdjustment;
  l.logit = std::log((n - s) / s);
  l.product = s * (n - s);
  l.answered = n;
  return l;
}

// The larger of two changes; NaN when either is.
double Larger(double a, double b) { return b > a || std::isnan(b) ? b : a; }

// The expansion of log-odds by the spread of the measures on the other side.
double Expansion(double variance) { return std::sqrt(1 + variance / kLogisticSquare); }

// One step of the items: each item's log-odds widened by the spread of its
// scored answerers' abilities and placed at their mean, then every
// difficulty shifted so that those of the items in the analysis average 0.
// Gives the item's expansion too.
void ItemStep(const Cells& c, const std::vector<Spread>& spreads, TableProx& out,
              std::vector<double>& expansion) {
  const std::uint32_t k = c.table.ItemCount;
  double centre = 0;
  for (std::uint32_t j = 1; j <= k; ++j) {
    const ItemLogit l = LogitOf(c.screening, j);
    expansion[j] = Expansion(spreads[j - 1].variance);
    out.Difficulty[j] = spreads[j - 1].mean + expansion[j] * l.logit;
    if (c.active[j - 1] != 0) centre += out.Difficulty[j];
  }
  centre /= c.screening.ActiveItemCount;
  for (std::uint32_t j = 1; j <= k; ++j) out.Difficulty[j] -= centre;
}

// The sum and the sum of squares of the difficulties of the analysed items
// in a row of answers. Summed in two lanes (items 0, 2, 4, ... and 1, 3,
// 5, ...; an odd last item in the first), on pairs of doubles, added at the
// end: the result depends on the row alone.
Spread DifficultiesOf(const std::uint8_t* row, const double* active, const double* difficulty,
                      std::size_t k, double count) {
  DoublePair sum = {0, 0}, squares = {0, 0};
  const DoublePair zero = {0, 0};
  std::size_t j = 0;
  for (; j + 2 <= k; j += 2) {
    const DoublePair d = LoadPair(difficulty + j);
    const DoublePair w = Pick(zero, LoadPair(active + j),
                              MaskOf(row[j] != kMissingAnswer, row[j + 1] != kMissingAnswer)) *
                         d;
    sum += w;
    squares += w * d;
  }
  double first = sum[0], first_squares = squares[0];
  if (j < k) {
    const double w = Keep(active[j] * difficulty[j], -std::uint64_t{row[j] != kMissingAnswer});
    first += w;
    first_squares += w * difficulty[j];
  }
  return SpreadOf(count, first + sum[1], first_squares + squares[1], 0);
}

// A subject's analysed answers (its answers to the items in the analysis):
// how many, how many right, and the spread of their items' difficulties.
struct AnalysedAnswers {
  double count = 0, score = 0;
  Spread items;
};

AnalysedAnswers AnswersOf(const Cells& c, const std::vector<double>& difficulty, std::size_t s) {
  const std::size_t k = c.table.ItemCount;
  const std::uint8_t* row = c.table.Answers.data() + s * k;
  double count = 0, score = 0;
  for (std::size_t j = 0; j < k; ++j) {
    const double w = row[j] != kMissingAnswer ? c.active[j] : 0.0;
    count += w;
    score += row[j] == 1 ? w : 0.0;
  }
  return {count, score, DifficultiesOf(row, c.active.data(), difficulty.data(), k, count)};
}

// The ability of a subject of `score` right on `count` analysed items whose
// difficulties have the spread given, and its standard error.
void Ability(const Spread& items, double score, double count, double& ability, double& se) {
  const double x = Expansion(items.variance);
  ability = items.mean + x * std::log(score / (count - score));
  se = x * std::sqrt(count / (score * (count - score)));
}

// One step of the subjects: each scored subject's log-odds widened by the
// spread of the difficulties of its analysed items and placed at their mean.
// Gives the largest change of an ability.
double SubjectStep(Workers& workers, const Cells& c, const std::vector<double>& difficulty,
                   std::vector<double>& ability) {
  const std::size_t n = c.scored.size(), k = c.table.ItemCount;
  std::vector<double> change(n);
  workers.For(n, n * k, [&](std::size_t begin, std::size_t end) {
    for (std::size_t at = begin; at < end; ++at) {
      const std::size_t s = c.scored[at];
      const double count = c.screening.Analysed[s], score = c.screening.Score[s];
      const Spread items = DifficultiesOf(c.table.Answers.data() + s * k, c.active.data(),
                                          difficulty.data(), k, count);
      double b, se;
      Ability(items, score, count, b, se);
      change[at] = std::abs(b - ability[s]);
      ability[s] = b;
    }
  });
  double largest = 0;
  for (double d : change) largest = Larger(largest, d);
  return largest;
}

// The standard errors of the difficulties, and NaN for the items no valid
// subject answered.
void ItemErrors(const Cells& c, const std::vector<double>& expansion, TableProx& out) {
  for (std::uint32_t j = 1; j <= c.table.ItemCount; ++j) {
    const ItemLogit l = LogitOf(c.screening, j);
    if (!(l.answered > 0)) {
      out.Difficulty[j] = out.DifficultySe[j] = kNoValue;
      continue;
    }
    out.DifficultySe[j] = expansion[j] * std::sqrt(l.answered / l.product);
  }
}

// The ability of every subject with an answer to an item in the analysis:
// a subject right (or wrong) on all its analysed answers is given 0.3 of a
// point less (or more).
void AllAbilities(Workers& workers, const Cells& c, const std::vector<double>& difficulty,
                  TableProx& out) {
  const std::size_t n = c.table.SubjectCount;
  workers.For(n, n * c.table.ItemCount, [&](std::size_t begin, std::size_t end) {
    for (std::size_t s = begin; s < end; ++s) {
      AnalysedAnswers a = AnswersOf(c, difficulty, s);
      if (a.count == 0) continue;
      if (a.score == 0) a.score = kExtremeAdjustment;
      if (a.score == a.count) a.score = a.count - kExtremeAdjustment;
      Ability(a.items, a.score, a.count, out.Ability[s], out.AbilitySe[s]);
    }
  });
}

// The estimates of no value, for the reason given.
TableProx NoTableProx(const ResponseTable& table, NoEstimate reason, int iterations) {
  TableProx out;
  out.Difficulty.assign(std::size_t{table.ItemCount} + 1, kNoValue);
  out.DifficultySe = out.Difficulty;
  out.Ability.assign(table.SubjectCount, kNoValue);
  out.AbilitySe = out.Ability;
  out.Iterations = iterations;
  out.Reason = reason;
  return out;
}

}  // namespace

TableProx EstimateTableProx(Workers& workers, const ResponseTable& table,
                            const TableScreening& screening) {
  const std::size_t k = table.ItemCount;
  const Cells c = CellsOf(table, screening);
  if (screening.ActiveItemCount <= 1) return NoTableProx(table, NoEstimate::kTooFewItems, 0);
  if (c.scored.size() <= 1) return NoTableProx(table, NoEstimate::kTooFewSubjects, 0);
  TableProx out = NoTableProx(table, NoEstimate::kNotFinite, 0);
  out.Reason.reset();
  // The start: each subject at the log-odds of its score.
  std::vector<double> ability(table.SubjectCount, 0.0), expansion(k + 1, 1.0);
  for (std::size_t s : c.scored) {
    const double score = screening.Score[s], count = screening.Analysed[s];
    ability[s] = std::log(score / (count - score));
  }
  std::vector<double> previous(k, 0.0), difficulty(k, 0.0);
  for (out.Iterations = 1;; ++out.Iterations) {
    ItemStep(c, AbilitySpreads(workers, c, ability), out, expansion);
    double change = 0;
    for (std::size_t j = 0; j < k; ++j) {
      difficulty[j] = c.active[j] != 0 ? out.Difficulty[j + 1] : 0.0;
      change = Larger(change, std::abs(difficulty[j] - previous[j]));
    }
    previous = difficulty;
    change = Larger(change, SubjectStep(workers, c, difficulty, ability));
    if (!std::isfinite(change)) return NoTableProx(table, NoEstimate::kNotFinite, out.Iterations);
    if (change < kTableProxTolerance) break;
    if (out.Iterations == kTableProxMaxIterations) {
      return NoTableProx(table, NoEstimate::kSpreadTooWide, out.Iterations);
    }
  }
  ItemErrors(c, expansion, out);
  AllAbilities(workers, c, difficulty, out);
  return out;
}

}  // namespace prox

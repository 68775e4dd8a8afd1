#include "estimate/table_cml.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "estimate/cml_newton.h"
#include "estimate/table_likelihood.h"

namespace prox {
namespace {

// What the data of a fit say before any estimate: the checks of EstimateCml
// for an incomplete design, and the starting point.
struct FitData {
  CmlNoEstimate reason = CmlNoEstimate::kNone;
  std::size_t item = 0;  // the position the reason names
  std::vector<double> start;
};

// The counts of the subjects that count in a fit (score strictly between 0
// and their number of items): by item, answers and right answers; the
// items' graph, with an edge i -> j when such a subject has i right and j
// wrong; and the spread of the subjects' score log-odds.
struct FitCounts {
  std::vector<std::uint32_t> answered, right;
  std::size_t words = 0;
  std::vector<std::uint64_t> edges;  // row i: the items j with an edge i -> j
  double subjects = 0, logit_sum = 0, logit_square = 0;
};

void AddCounts(const ResponseTable& table, std::span<const std::uint32_t> items, std::size_t s,
               bool with_edges, FitCounts& c, std::vector<std::uint64_t>& wrong) {
  const std::size_t k = items.size();
  const std::uint8_t* row = &table.Answers[s * table.ItemCount];
  // Every column is an item of the fit, the most common case: no lookup.
  const bool all = k == table.ItemCount;
  const auto answer = [&](std::size_t p) { return all ? row[p] : row[items[p] - 1]; };
  std::uint32_t a = 0, r = 0;
  for (std::size_t p = 0; p < k; ++p) {
    const std::uint8_t x = answer(p);
    a += x != kMissingAnswer;
    r += x == 1;
  }
  if (r == 0 || r == a) return;
  for (std::size_t p = 0; p < k; ++p) {
    const std::uint8_t x = answer(p);
    c.answered[p] += x != kMissingAnswer;
    c.right[p] += x == 1;
  }
  if (with_edges) {
    std::fill(wrong.begin(), wrong.end(), 0);
    for (std::size_t p = 0; p < k; ++p) {
      if (answer(p) == 0) wrong[p / 64] |= std::uint64_t{1} << (p % 64);
    }
    for (std::size_t p = 0; p < k; ++p) {
      if (answer(p) != 1) continue;
      std::uint64_t* edge = &c.edges[p * c.words];
      for (std::size_t w = 0; w < c.words; ++w) edge[w] |= wrong[w];
    }
  }
  const double logit = std::log(double(r) / double(a - r));
  c.subjects += 1, c.logit_sum += logit, c.logit_square += logit * logit;
}

// The counts in pieces of a fixed number of subjects, added in order; the
// edges only of the subjects before `edges_end`.
FitCounts CountFit(Workers& workers, const ResponseTable& table,
                   std::span<const std::uint32_t> items, std::span<const std::uint8_t> in_fit,
                   std::size_t edges_end) {
  constexpr std::size_t kPiece = 4096;
  const std::size_t k = items.size(), n = table.SubjectCount;
  const std::size_t pieces = (n + kPiece - 1) / kPiece;
  const auto empty = [&] {
    FitCounts c;
    c.answered.assign(k, 0);
    c.right.assign(k, 0);
    c.words = (k + 63) / 64;
    c.edges.assign(k * c.words, 0);
    return c;
  };
  std::vector<FitCounts> piece(pieces);
  workers.ForEach(pieces, n * k * 2, [&](std::size_t t) {
    FitCounts c = empty();
    std::vector<std::uint64_t> wrong(c.words);
    for (std::size_t s = t * kPiece; s < std::min(n, (t + 1) * kPiece); ++s) {
      if (in_fit[s]) AddCounts(table, items, s, s < edges_end, c, wrong);
    }
    piece[t] = std::move(c);
  });
  FitCounts all = empty();
  for (const FitCounts& c : piece) {
    for (std::size_t p = 0; p < k; ++p)
      all.answered[p] += c.answered[p], all.right[p] += c.right[p];
    for (std::size_t w = 0; w < all.edges.size(); ++w) all.edges[w] |= c.edges[w];
    all.subjects += c.subjects, all.logit_sum += c.logit_sum;
    all.logit_square += c.logit_square;
  }
  return all;
}

// Every item reaches every other along the edges (forward), or along them
// reversed.
bool ReachesAll(const FitCounts& c, std::size_t k, bool reversed) {
  std::vector<char> seen(k, 0);
  std::vector<std::size_t> stack{0};
  seen[0] = 1;
  std::size_t reached = 1;
  const auto edge = [&](std::size_t i, std::size_t j) {
    const std::size_t from = reversed ? j : i, to = reversed ? i : j;
    return (c.edges[from * c.words + to / 64] >> (to % 64)) & 1;
  };
  while (!stack.empty()) {
    const std::size_t i = stack.back();
    stack.pop_back();
    for (std::size_t j = 0; j < k; ++j) {
      if (!seen[j] && edge(i, j)) {
        seen[j] = 1;
        ++reached;
        stack.push_back(j);
      }
    }
  }
  return reached == k;
}

// The PROX estimates from the counts (as EstimateCml's start): the centred
// log-odds of the items among the subjects who answered them, widened for
// the spread of the subjects' score log-odds, V, and of the items', U.
std::vector<double> StartOf(const FitCounts& c) {
  const std::size_t k = c.answered.size();
  const double mean = c.logit_sum / c.subjects;
  const double v = std::max(0.0, c.logit_square / c.subjects - mean * mean);
  std::vector<double> d(k);
  for (std::size_t p = 0; p < k; ++p) {
    d[p] = std::log(double(c.answered[p] - c.right[p]) / double(c.right[p]));
  }
  double centre = 0;
  for (double x : d) centre += x;
  centre /= static_cast<double>(k);
  double u = 0;
  for (double& x : d) x -= centre, u += x * x / static_cast<double>(k);
  const double widened = (1 + v / 2.89) / (1 - u * v / 8.35);
  const double factor = std::sqrt(u * v < 8.35 * 0.9 ? widened : 1 + v / 2.89);
  for (double& x : d) x *= factor;
  return d;
}

FitData CheckFit(Workers& workers, const ResponseTable& table, std::span<const std::uint32_t> items,
                 std::span<const std::uint8_t> in_fit) {
  const std::size_t k = items.size();
  if (k < 2) return {CmlNoEstimate::kTooFewItems, 0, {}};
  // The edges of the first subjects most often connect the items already;
  // otherwise those of all are needed.
  constexpr std::size_t kFirstSubjects = 4096;
  FitCounts c = CountFit(workers, table, items, in_fit, kFirstSubjects);
  for (std::size_t p = 0; p < k; ++p) {
    if (c.right[p] == 0) return {CmlNoEstimate::kItemNoneRight, p, {}};
    if (c.right[p] == c.answered[p]) return {CmlNoEstimate::kItemAllRight, p, {}};
  }
  const auto connected = [&] { return ReachesAll(c, k, false) && ReachesAll(c, k, true); };
  if (!connected() && table.SubjectCount > kFirstSubjects) {
    c = CountFit(workers, table, items, in_fit, table.SubjectCount);
  }
  if (!connected()) return {CmlNoEstimate::kNoFiniteMaximum, 0, {}};
  return {CmlNoEstimate::kNone, 0, StartOf(c)};
}

CmlEstimate NoEstimate(CmlNoEstimate reason, std::size_t item = 0) {
  CmlEstimate e;
  e.NoEstimate = reason;
  e.Item = item;
  return e;
}

// One fit's checks and start, and its design when the checks pass.
struct FitPlan {
  FitData data;
  TableDesign design;
};

FitPlan PlanFit(Workers& workers, const ResponseTable& table, std::span<const std::uint32_t> items,
                std::span<const std::uint8_t> in_fit) {
  FitPlan plan{CheckFit(workers, table, items, in_fit), {}};
  if (plan.data.reason == CmlNoEstimate::kNone) {
    plan.design = BuildTableDesign(workers, table, items, in_fit);
  }
  return plan;
}

CmlObjective ObjectiveOf(Workers& workers, const TableDesign& design) {
  return [&workers, &design](std::span<const double> d, bool with_information) {
    return ComputeTableDerivatives(workers, d, design, with_information);
  };
}

// The fit of a plan, from `start` when it is given (the difficulties of its
// items, any sum), with *start_at the derivatives there (their information
// included) when given.
CmlEstimate RunFit(Workers& workers, ProgressMeter& meter, FitPlan& plan, bool standard_errors,
                   std::vector<double> start, CmlDerivatives* start_at = nullptr) {
  if (plan.data.reason != CmlNoEstimate::kNone) return NoEstimate(plan.data.reason, plan.data.item);
  const bool started = !start.empty();
  if (started) {
    double mean = 0;
    for (double x : start) mean += x;
    mean /= static_cast<double>(start.size());
    for (double& x : start) x -= mean;
  } else {
    start = std::move(plan.data.start);
  }
  const CmlOptions options{
      .StandardErrors = standard_errors,
      .StartInformation = start_at != nullptr ? &start_at->Information : nullptr,
      .InformationEachStep = true,
      .Meter = &meter};
  return MaximiseCml(workers, ObjectiveOf(workers, plan.design), std::move(start), started, options,
                     start_at);
}

CmlEstimate Fit(Workers& workers, ProgressMeter& meter, const ResponseTable& table,
                std::span<const std::uint32_t> items, std::span<const std::uint8_t> in_fit,
                bool standard_errors, std::vector<double> start) {
  FitPlan plan = PlanFit(workers, table, items, in_fit);
  return RunFit(workers, meter, plan, standard_errors, std::move(start));
}

// R's median of the scores, from their numbers by score.
double MedianScore(const std::vector<std::uint64_t>& by_score, std::uint64_t n) {
  const auto at = [&](std::uint64_t rank) {
    std::uint64_t below = 0;
    for (std::size_t r = 0; r + 1 < by_score.size(); ++r) {
      below += by_score[r];
      if (rank < below) return static_cast<double>(r);
    }
    return static_cast<double>(by_score.size() - 1);
  };
  return n % 2 == 1 ? at(n / 2) : (at(n / 2 - 1) + at(n / 2)) / 2;
}

// Every subject's right answers to the items of the analysis: the
// screening's analysed score, and for a subject set aside as right on every
// answer, its answers to those items.
std::vector<std::uint32_t> AnalysedScores(const ResponseTable& table,
                                          const TableScreening& screening) {
  std::vector<std::uint32_t> score = screening.Score;
  for (std::size_t s = 0; s < table.SubjectCount; ++s) {
    if (screening.SubjectStatus[s] != TableStatus::kAllRight) continue;
    std::uint32_t right = 0;
    for (std::uint32_t j = 1; j <= table.ItemCount; ++j) {
      right += screening.ActiveItems.BitsIsSet(j) && table.Answer(s, j) == 1;
    }
    score[s] = right;
  }
  return score;
}

// The LR test's split at the median, and the items it keeps: those that
// each group, its extreme subjects counted, has neither all right nor all
// wrong among the subjects who answered them.
AndersenTest SplitForTest(Workers& workers, const ResponseTable& table,
                          const TableScreening& screening, std::span<const std::uint32_t> items,
                          std::vector<std::uint8_t>& low, std::vector<std::uint8_t>& high,
                          std::vector<std::uint32_t>& kept) {
  const std::size_t n = table.SubjectCount;
  const std::vector<std::uint32_t> score = AnalysedScores(table, screening);
  std::vector<std::uint64_t> by_score(std::size_t{screening.ActiveItemCount} + 1, 0);
  for (std::uint32_t r : score) ++by_score[r];
  AndersenTest t;
  t.Median = MedianScore(by_score, n);
  low.assign(n, 0);
  high.assign(n, 0);
  for (std::size_t s = 0; s < n; ++s) {
    const bool is_low = score[s] <= t.Median;
    (is_low ? low : high)[s] = 1;
    (is_low ? t.Low : t.High) += 1;
  }
  // Each group's answers and right answers by item, in pieces of the
  // subjects on the threads (whole numbers: any order of adding gives the
  // same).
  constexpr std::size_t kPiece = 4096;
  const std::size_t m = items.size(), pieces = (n + kPiece - 1) / kPiece;
  std::vector<std::uint32_t> columns(m);
  for (std::size_t p = 0; p < m; ++p) columns[p] = items[p] - 1;
  std::vector<std::vector<std::uint64_t>> counts(pieces);  // answered, right; low, high
  workers.ForEach(pieces, n * m, [&](std::size_t piece) {
    std::vector<std::uint64_t>& c = counts[piece];
    c.assign(4 * m, 0);
    for (std::size_t s = piece * kPiece; s < std::min(n, (piece + 1) * kPiece); ++s) {
      std::uint64_t* answered = c.data() + (low[s] ? 0 : 2) * m;
      std::uint64_t* right = answered + m;
      const std::uint8_t* row = table.Answers.data() + s * table.ItemCount;
      for (std::size_t p = 0; p < m; ++p) {
        const std::uint8_t x = row[columns[p]];
        answered[p] += x != kMissingAnswer;
        right[p] += x == 1;
      }
    }
  });
  std::vector<std::uint64_t> answered[2], right[2];
  for (int g = 0; g < 2; ++g) answered[g].assign(m, 0), right[g].assign(m, 0);
  for (const std::vector<std::uint64_t>& c : counts) {
    for (int g = 0; g < 2; ++g) {
      for (std::size_t p = 0; p < m; ++p) {
        answered[g][p] += c[(2 * g) * m + p];
        right[g][p] += c[(2 * g + 1) * m + p];
      }
    }
  }
  for (std::size_t p = 0; p < items.size(); ++p) {
    bool varies = true;
    for (int g = 0; g < 2; ++g)
      varies = varies && right[g][p] != 0 && right[g][p] != answered[g][p];
    if (varies) {
      kept.push_back(items[p]);
    } else {
      t.ItemsLeftOut.push_back(items[p]);
    }
  }
  t.ItemsKept = static_cast<std::uint32_t>(kept.size());
  return t;
}

// The test's split, with its groups restricted to the valid subjects.
struct TestSplit {
  AndersenTest test;
  std::vector<std::uint8_t> low, high;
  std::vector<std::uint32_t> kept;
};

TestSplit SplitSubjects(Workers& workers, const ResponseTable& table,
                        const TableScreening& screening, std::span<const std::uint32_t> items,
                        std::span<const std::uint8_t> valid) {
  TestSplit split;
  split.test = SplitForTest(workers, table, screening, items, split.low, split.high, split.kept);
  for (std::size_t s = 0; s < valid.size(); ++s)
    split.low[s] &= valid[s], split.high[s] &= valid[s];
  if (split.test.ItemsKept < 2) split.test.NoEstimate = CmlNoEstimate::kTooFewItems;
  return split;
}

AndersenTest Finish(AndersenTest t, const CmlEstimate& whole, const CmlEstimate& l,
                    const CmlEstimate& h) {
  for (const CmlEstimate* e : {&whole, &l, &h}) {
    if (e->NoEstimate != CmlNoEstimate::kNone) {
      t.NoEstimate = e->NoEstimate;
      return t;
    }
  }
  t.LogLikelihoodWhole = whole.LogLikelihood;
  t.LogLikelihoodLow = l.LogLikelihood;
  t.LogLikelihoodHigh = h.LogLikelihood;
  const int parameters = static_cast<int>(t.ItemsKept) - 1;
  const GroupLikelihood groups[] = {{l.LogLikelihood, parameters}, {h.LogLikelihood, parameters}};
  t.Test = AndersenLikelihoodRatio(whole.LogLikelihood, parameters, groups);
  return t;
}

// The test when it leaves items out: every fit over the items kept, from the
// whole's estimates.
AndersenTest FitTest(Workers& workers, ProgressMeter& meter, const ResponseTable& table,
                     std::span<const std::uint32_t> items, const CmlEstimate& whole,
                     std::span<const std::uint8_t> valid, const TestSplit& split) {
  if (split.test.NoEstimate != CmlNoEstimate::kNone) return split.test;
  std::vector<double> start;
  for (std::size_t p = 0, q = 0; p < items.size(); ++p) {
    if (q < split.kept.size() && items[p] == split.kept[q]) {
      start.push_back(whole.Difficulty[p]);
      ++q;
    }
  }
  const CmlEstimate whole_kept = Fit(workers, meter, table, split.kept, valid, false, start);
  const CmlEstimate l = Fit(workers, meter, table, split.kept, split.low, false, start);
  const CmlEstimate h = Fit(workers, meter, table, split.kept, split.high, false, start);
  return Finish(split.test, whole_kept, l, h);
}

}  // namespace

CmlEstimate EstimateTableCmlOver(Workers& workers, ProgressMeter& meter, const ResponseTable& table,
                                 std::span<const std::uint32_t> items,
                                 std::span<const std::uint8_t> in_fit, bool standard_errors,
                                 std::vector<double> start) {
  return Fit(workers, meter, table, items, in_fit, standard_errors, std::move(start));
}

TableCml EstimateTableCml(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                          const ResponseTable& table, const TableScreening& screening) {
  // The information, its shifted copy and factor, and the sums it is made
  // of (the Gram matrix and the sums over the missing answers).
  const std::uint64_t k = screening.ActiveItemCount;
  const MemoryCharge matrices(memory, 6 * sizeof(double) * (k + 4) * (k + 4));
  std::vector<std::uint32_t> items;
  for (std::uint32_t j = 1; j <= table.ItemCount; ++j) {
    if (screening.ActiveItems.BitsIsSet(j)) items.push_back(j);
  }
  std::vector<std::uint8_t> valid(table.SubjectCount, 0);
  for (std::size_t s = 0; s < valid.size(); ++s) {
    valid[s] = screening.SubjectStatus[s] == TableStatus::kAnalysed;
  }
  TableCml out;
  FitPlan whole = PlanFit(workers, table, items, valid);
  const TestSplit split = SplitSubjects(workers, table, screening, items, valid);
  // When the test keeps every item, the whole's information at its
  // estimates is the sum of the groups' there, which also start the
  // groups' fits: each group's costs about its share of the subjects.
  const bool shared =
      split.test.NoEstimate == CmlNoEstimate::kNone && split.test.ItemsLeftOut.empty();
  const CmlEstimate fit = RunFit(workers, meter, whole, !shared, {});
  if (fit.NoEstimate != CmlNoEstimate::kNone) {
    out.Whole = fit;
    const bool names_item = fit.NoEstimate == CmlNoEstimate::kItemNoneRight ||
                            fit.NoEstimate == CmlNoEstimate::kItemAllRight;
    if (names_item) out.NoEstimateItem = items[fit.Item];
    return out;
  }
  if (!shared) {
    out.Whole = fit;
    out.LikelihoodRatio = FitTest(workers, meter, table, items, fit, valid, split);
    return out;
  }
  FitPlan low = PlanFit(workers, table, items, split.low);
  FitPlan high = PlanFit(workers, table, items, split.high);
  const CmlObjective objective = ObjectiveOf(workers, whole.design);
  if (low.data.reason != CmlNoEstimate::kNone || high.data.reason != CmlNoEstimate::kNone) {
    out.Whole = WithErrorsAt(workers, objective, fit.Difficulty,
                             objective(fit.Difficulty, true).Information, fit.Iterations);
    AndersenTest t = split.test;
    t.NoEstimate = low.data.reason != CmlNoEstimate::kNone ? low.data.reason : high.data.reason;
    out.LikelihoodRatio = t;
    return out;
  }
  CmlDerivatives at_low = ComputeTableDerivatives(workers, fit.Difficulty, low.design, true);
  CmlDerivatives at_high = ComputeTableDerivatives(workers, fit.Difficulty, high.design, true);
  CmlDerivatives at{at_low.LogLikelihood + at_high.LogLikelihood, at_low.Gradient, {}};
  std::vector<double> information = at_low.Information;
  for (std::size_t i = 0; i < at.Gradient.size(); ++i) at.Gradient[i] += at_high.Gradient[i];
  for (std::size_t x = 0; x < information.size(); ++x) information[x] += at_high.Information[x];
  out.Whole = WithErrorsAt(workers, objective, fit.Difficulty, std::move(at),
                           std::move(information), fit.Iterations);
  if (out.Whole.NoEstimate != CmlNoEstimate::kNone) return out;
  const CmlEstimate l = RunFit(workers, meter, low, false, fit.Difficulty, &at_low);
  const CmlEstimate h = RunFit(workers, meter, high, false, fit.Difficulty, &at_high);
  out.LikelihoodRatio = Finish(split.test, out.Whole, l, h);
  return out;
}

}  // namespace prox

#include "estimate/table_measures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "base/double_pair.h"
#include "base/parallel.h"
#include "estimate/person_measures.h"

namespace prox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr MeanSquareFit kNoFit = {kNoValue, kNoValue, kNoValue, kNoValue};

// Subjects a share of the items' sums runs over: each share sums into a row
// of its own, the rows added in share order, so that the totals do not
// depend on the number of threads.
constexpr std::size_t kRowsPerShare = 4096;

// The items in the analysis, by item 0..k-1.
struct Items {
  std::vector<std::uint8_t> active;
  std::vector<double> weight;           // 1 for an item in the analysis, else 0
  std::vector<double> difficulty;       // 0 for an item not in the analysis
  std::vector<double> epsilon;          // exp(-difficulty)
  std::vector<double> inverse_epsilon;  // exp(difficulty)
};

Items ItemsOf(const TableScreening& screening, std::span<const double> difficulty) {
  const std::size_t k = screening.ItemStatus.size() - 1;
  Items items{std::vector<std::uint8_t>(k, 0), std::vector<double>(k, 0.0),
              std::vector<double>(k, 0.0), std::vector<double>(k, 1.0),
              std::vector<double>(k, 1.0)};
  for (std::size_t j = 0; j < k; ++j) {
    if (!screening.ActiveItems.BitsIsSet(j + 1)) continue;
    items.active[j] = 1;
    items.weight[j] = 1;
    items.difficulty[j] = difficulty[j + 1];
    items.epsilon[j] = std::exp(-difficulty[j + 1]);
    items.inverse_epsilon[j] = std::exp(difficulty[j + 1]);
  }
  return items;
}

// Whether subject s answered item j (0-based), an item in the analysis.
bool Analysed(const ResponseTable& table, const Items& items, std::size_t s, std::size_t j) {
  return items.active[j] != 0 && table.Answers[s * table.ItemCount + j] != kMissingAnswer;
}

// A subject's analysed answers (its answers to the items in the analysis):
// how many, how many right, and a hash of which items they are.
struct SubjectKey {
  std::uint32_t count = 0, score = 0;
  std::uint64_t hash = 0;
};

SubjectKey KeyOf(const ResponseTable& table, const Items& items, std::size_t s) {
  const std::uint8_t* row = table.Answers.data() + s * table.ItemCount;
  SubjectKey key;
  std::uint64_t word = 0, hash = 0x9E3779B97F4A7C15u;
  for (std::size_t j = 0; j < table.ItemCount; ++j) {
    const std::uint64_t in = items.active[j] != 0 && row[j] != kMissingAnswer;
    key.count += static_cast<std::uint32_t>(in);
    key.score += static_cast<std::uint32_t>(in & (row[j] == 1));
    word = word << 1 | in;
    if (j % 64 == 63 || j + 1 == table.ItemCount) {
      // One multiply-xorshift round per word of the items answered.
      hash = (hash ^ word) * 0xBF58476D1CE4E5B9u;
      hash ^= hash >> 31;
      word = 0;
    }
  }
  key.hash = hash ^ (std::uint64_t{key.score} * 0x94D049BB133111EBu);
  return key;
}

// Whether subjects a and b answered the same items in the analysis.
bool SameItems(const ResponseTable& table, const Items& items, std::size_t a, std::size_t b) {
  for (std::size_t j = 0; j < table.ItemCount; ++j) {
    if (Analysed(table, items, a, j) != Analysed(table, items, b, j)) return false;
  }
  return true;
}

// The subjects with analysed answers grouped by their set of analysed items
// and their score on them: the subjects of a group share their measures.
struct Groups {
  std::vector<std::uint32_t> of;     // by subject: its group, kNoGroup without analysed answers
  std::vector<std::size_t> first;    // by group: its first subject
  std::vector<std::uint32_t> count;  // by group: the analysed answers
  std::vector<std::uint32_t> score;  // by group: the analysed score
};

Groups GroupsOf(Workers& workers, const ResponseTable& table, const TableScreening& screening,
                const Items& items) {
  const std::size_t n = table.SubjectCount;
  std::vector<SubjectKey> keys(n);
  workers.For(n, n * table.ItemCount, [&](std::size_t begin, std::size_t end) {
    for (std::size_t s = begin; s < end; ++s) {
      if (screening.SubjectStatus[s] != TableStatus::kNoAnswers) keys[s] = KeyOf(table, items, s);
    }
  });
  Groups g;
  g.of.assign(n, kNoGroup);
  // An open-addressing table of the groups by hash: a slot holds a group
  // (kNoGroup when empty); at most half the slots are used.
  std::size_t slots = 16;
  while (slots < 2 * n) slots *= 2;
  std::vector<std::uint32_t> table_of(slots, kNoGroup);
  std::vector<std::uint64_t> hash_of;
  for (std::size_t s = 0; s < n; ++s) {
    const SubjectKey& key = keys[s];
    if (key.count == 0) continue;
    std::size_t slot = key.hash & (slots - 1);
    for (;; slot = (slot + 1) & (slots - 1)) {
      const std::uint32_t group = table_of[slot];
      if (group == kNoGroup) break;
      if (hash_of[group] == key.hash && g.score[group] == key.score &&
          g.count[group] == key.count && SameItems(table, items, g.first[group], s)) {
        break;
      }
    }
    if (table_of[slot] == kNoGroup) {
      table_of[slot] = static_cast<std::uint32_t>(g.first.size());
      g.first.push_back(s);
      g.count.push_back(key.count);
      g.score.push_back(key.score);
      hash_of.push_back(key.hash);
    }
    g.of[s] = table_of[slot];
  }
  return g;
}

// A first guess of the measure of score r on `count` items whose
// difficulties have the sum and the sum of squares given: PROX's, the
// log-odds of the score (half a point from either end) expanded by the
// spread of the difficulties and placed at their mean (docs/methods.md).
double Start(std::size_t r, std::size_t count, double sum, double squares) {
  const double k = static_cast<double>(count);
  const double mean = sum / k;
  const double variance = count > 1 ? std::max(0.0, (squares - sum * mean) / (k - 1)) : 0.0;
  return mean + std::sqrt(1 + variance / 2.89) * std::log((r + 0.5) / (k - r + 0.5));
}

// The ML and Warm's estimates of every group, over its own items.
std::vector<ScoreMeasure> MeasureGroups(Workers& workers, const ResponseTable& table,
                                        const Items& items, const Groups& g) {
  const std::size_t groups = g.first.size(), k = table.ItemCount;
  std::vector<ScoreMeasure> measures(groups);
  std::size_t work = 0;
  for (std::uint32_t c : g.count) work += 30 * std::size_t{c} + k;
  workers.For(groups, work, [&](std::size_t begin, std::size_t end) {
    // The group's items gathered without a branch: every item is written
    // at the next place, which moves on only past an analysed one.
    std::vector<double> difficulty(k), epsilon(k);
    for (std::size_t group = begin; group < end; ++group) {
      const std::uint8_t* row = table.Answers.data() + g.first[group] * k;
      std::size_t count = 0;
      double sum = 0, squares = 0;
      for (std::size_t j = 0; j < k; ++j) {
        const bool in = items.active[j] != 0 && row[j] != kMissingAnswer;
        difficulty[count] = items.difficulty[j];
        epsilon[count] = items.epsilon[j];
        count += in;
        const double d = in ? items.difficulty[j] : 0.0;
        sum += d;
        squares += d * d;
      }
      const std::span<const double> d(difficulty.data(), count), e(epsilon.data(), count);
      measures[group] =
          MeasureScore(g.score[group], d, e, Start(g.score[group], count, sum, squares));
    }
  });
  return measures;
}

// The sums of one item's point-measure correlation, the measures taken
// about a shift: answers, right ones, sum m, sum m^2 and sum x m.
struct PointSums {
  double n = 0, right = 0, sum = 0, squares = 0, cross = 0;
};

double Correlation(const PointSums& p) {
  const double squares = p.squares - p.sum * p.sum / p.n;
  const double cross = p.cross - p.right * p.sum / p.n;
  const double denominator = std::sqrt(squares * p.right * (p.n - p.right) / p.n);
  if (!(denominator > 0)) return kNoValue;
  return cross / denominator;
}

// The items' sums of one share of subjects, an array by item for each sum
// (so that the loop over a subject's items runs on vectors): the six of the
// fit (FitSums) and the five of the point-measure correlation (PointSums).
enum Sum { kN, kZ2, kOutfitVar, kR2, kW, kInfitVar, kAnswers, kRight, kM, kM2, kXM, kSums };

struct ShareSums {
  explicit ShareSums(std::size_t items = 0) : items(items), sums(kSums * items, 0.0) {}
  double* operator[](Sum sum) { return sums.data() + sum * items; }
  const double* operator[](Sum sum) const { return sums.data() + sum * items; }
  std::size_t items;
  std::vector<double> sums;
};

// The fit of one subject at `measure`, and its terms added to the items'
// sums: each analysed answer adds to the fit with weight `fits` (0 or 1)
// and to the point-measure sums at m, the measure about the shift.
//
// With e = exp(b - d) = exp(b) exp(-d), made from one exponential of the
// subject's and one of each item's: 1 - P = 1 / (1 + e), P = e (1 - P),
// z^2 = e (wrong) or 1 / e (right), C / W^2 - 1 = e + 1 / e - 2 and
// C - W^2 = W (1 - 2P)^2; standard_fit.h's terms, to rounding.
//
// Two items at a time: the subject's sums in two lanes (items 0, 2, 4, ...
// and 1, 3, 5, ...; an odd last item in the first), added at the end, so
// that the result depends on the row alone.
FitSums AddSubject(const std::uint8_t* row, const Items& items, double measure, double fits,
                   double m, ShareSums& share) {
  const std::size_t k = items.active.size();
  const double u = std::exp(measure), inverse_u = std::exp(-measure);
  double* sums[kSums];
  for (int sum = 0; sum < kSums; ++sum) sums[sum] = share[static_cast<Sum>(sum)];
  const DoublePair one = {1, 1}, two = {2, 2}, zero = {0, 0};
  const DoublePair up = {u, u}, inverse_up = {inverse_u, inverse_u}, f_pair = {fits, fits},
                   m_pair = {m, m};
  DoublePair subject[6] = {};
  auto add = [&](std::size_t j, DoublePair in, PairMask right) {
    const DoublePair x = Pick(zero, in, right);
    const DoublePair terms[kSums - 6] = {in, x, in * m_pair, in * m_pair * m_pair, x * m_pair};
    for (int t = 0; t < kSums - 6; ++t) {
      StorePair(sums[6 + t] + j, LoadPair(sums[6 + t] + j) + terms[t]);
    }
    const DoublePair f = f_pair * in;
    const DoublePair e = up * LoadPair(items.epsilon.data() + j),
                     inverse_e = inverse_up * LoadPair(items.inverse_epsilon.data() + j);
    const DoublePair q = one / (one + e), p = e * q, pq = p * q, t = q - p;
    const DoublePair fit[6] = {f,
                               f * Pick(e, inverse_e, right),
                               f * (e + inverse_e - two),
                               f * Pick(p * p, q * q, right),
                               f * pq,
                               f * pq * t * t};
    for (int i = 0; i < 6; ++i) {
      StorePair(sums[i] + j, LoadPair(sums[i] + j) + fit[i]);
      subject[i] += fit[i];
    }
  };
  std::size_t j = 0;
  for (; j + 2 <= k; j += 2) {
    const PairMask given = MaskOf(row[j] != kMissingAnswer, row[j + 1] != kMissingAnswer);
    const DoublePair in = Pick(zero, LoadPair(items.weight.data() + j), given);
    add(j, in, MaskOf(row[j] == 1, row[j + 1] == 1));
  }
  double total[6];
  for (int i = 0; i < 6; ++i) total[i] = subject[i][0];
  if (j < k) {
    // The last item of an odd count, in the first lane.
    const double in = row[j] != kMissingAnswer ? items.weight[j] : 0.0;
    const bool right = row[j] == 1;
    const double x = right ? in : 0.0;
    sums[kAnswers][j] += in;
    sums[kRight][j] += x;
    sums[kM][j] += in * m;
    sums[kM2][j] += in * m * m;
    sums[kXM][j] += x * m;
    const double f = fits * in;
    const double e = u * items.epsilon[j], inverse_e = inverse_u * items.inverse_epsilon[j];
    const double q = 1 / (1 + e), p = e * q, pq = p * q, t = q - p;
    const double fit[6] = {f,
                           f * (right ? inverse_e : e),
                           f * (e + inverse_e - 2),
                           f * (right ? q * q : p * p),
                           f * pq,
                           f * pq * t * t};
    for (int i = 0; i < 6; ++i) sums[i][j] += fit[i], total[i] += fit[i];
  }
  for (int i = 0; i < 6; ++i) total[i] += subject[i][1];
  return {total[0], total[1], total[2], total[3], total[4], total[5]};
}

// The item fit and the point-measure correlations, by item number, and the
// subjects' fit: each answer of a measured subject adds to the fit, each
// answer of a valid subject, at its point measure, to the correlations.
void FitAndPointMeasures(Workers& workers, const ResponseTable& table,
                         const TableScreening& screening, const Items& items,
                         std::span<const double> point_measure, TableMeasures& out) {
  const std::size_t n = table.SubjectCount, k = table.ItemCount;
  auto counted = [&](std::size_t s) {
    return screening.SubjectStatus[s] == TableStatus::kAnalysed && !std::isnan(point_measure[s]);
  };
  // The point measures are summed about their mean over the valid subjects.
  double shift = 0, valid = 0;
  for (std::size_t s = 0; s < n; ++s) {
    if (counted(s)) shift += point_measure[s], valid += 1;
  }
  shift = valid > 0 ? shift / valid : 0;
  const std::size_t shares = (n + kRowsPerShare - 1) / kRowsPerShare;
  std::vector<ShareSums> share_sums(shares);
  workers.ForEach(shares, 20 * n * k, [&](std::size_t share) {
    share_sums[share] = ShareSums(k);
    const std::size_t begin = share * kRowsPerShare, end = std::min(n, begin + kRowsPerShare);
    for (std::size_t s = begin; s < end; ++s) {
      if (!counted(s)) continue;
      const bool fits = !std::isnan(out.Measure[s]);
      const FitSums fit =
          AddSubject(table.Answers.data() + s * k, items, fits ? out.Measure[s] : 0.0,
                     fits ? 1.0 : 0.0, point_measure[s] - shift, share_sums[share]);
      if (fits) out.SubjectFit[s] = FinishFit(fit);
    }
  });
  ShareSums total(k);
  for (const ShareSums& share : share_sums) {
    for (std::size_t i = 0; i < total.sums.size(); ++i) total.sums[i] += share.sums[i];
  }
  for (std::size_t j = 0; j < k; ++j) {
    if (items.active[j] == 0) continue;
    out.ItemFit[j + 1] = FinishFit({total[kN][j], total[kZ2][j], total[kOutfitVar][j],
                                    total[kR2][j], total[kW][j], total[kInfitVar][j]});
    const PointSums p{total[kAnswers][j], total[kRight][j], total[kM][j], total[kM2][j],
                      total[kXM][j]};
    out.PointMeasure[j + 1] = p.n > 0 ? Correlation(p) : kNoValue;
  }
}

Separation PersonSeparation(const TableScreening& screening, const TableMeasures& m) {
  std::vector<WeightedMeasure> measures;
  for (std::size_t s = 0; s < m.Measure.size(); ++s) {
    if (screening.SubjectStatus[s] == TableStatus::kAnalysed && !std::isnan(m.Measure[s])) {
      measures.push_back({m.Measure[s], m.MeasureSe[s], 1});
    }
  }
  return SeparationReliability(measures);
}

Separation ItemSeparation(const Items& items, std::span<const double> difficulty_se) {
  std::vector<WeightedMeasure> measures;
  for (std::size_t j = 0; j < items.active.size(); ++j) {
    if (items.active[j] != 0) measures.push_back({items.difficulty[j], difficulty_se[j + 1], 1});
  }
  return SeparationReliability(measures);
}

}  // namespace

TableMeasures ComputeTableMeasures(Workers& workers, const ResponseTable& table,
                                   const TableScreening& screening,
                                   std::span<const double> difficulty,
                                   std::span<const double> difficulty_se) {
  const std::size_t n = table.SubjectCount, k = table.ItemCount;
  TableMeasures out;
  out.Difficulty.assign(difficulty.begin(), difficulty.end());
  out.DifficultySe.assign(difficulty_se.begin(), difficulty_se.end());
  out.ItemFit.assign(k + 1, kNoFit);
  out.PointMeasure.assign(k + 1, kNoValue);
  out.Measure.assign(n, kNoValue);
  out.MeasureSe.assign(n, kNoValue);
  out.Wle.assign(n, kNoValue);
  out.WleSe.assign(n, kNoValue);
  out.SubjectFit.assign(n, kNoFit);

  const Items items = ItemsOf(screening, difficulty);
  const Groups groups = GroupsOf(workers, table, screening, items);
  const std::vector<ScoreMeasure> measures = MeasureGroups(workers, table, items, groups);
  // A valid subject's point measure is its ML measure, or its WLE where its
  // analysed score is extreme.
  std::vector<double> point_measure(n, kNoValue);
  for (std::size_t s = 0; s < n; ++s) {
    if (groups.of[s] == kNoGroup) continue;
    const ScoreMeasure& m = measures[groups.of[s]];
    if (screening.SubjectStatus[s] == TableStatus::kAnalysed) {
      out.Measure[s] = m.Ml;
      out.MeasureSe[s] = m.MlSe;
      point_measure[s] = std::isnan(m.Ml) ? m.Wle : m.Ml;
    }
    out.Wle[s] = m.Wle;
    out.WleSe[s] = m.WleSe;
  }
  FitAndPointMeasures(workers, table, screening, items, point_measure, out);
  out.Persons = PersonSeparation(screening, out);
  out.Items = ItemSeparation(items, difficulty_se);
  return out;
}

}  // namespace prox

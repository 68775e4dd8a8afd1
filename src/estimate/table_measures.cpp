#include "estimate/table_measures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "base/parallel.h"
#include "estimate/person_measures.h"

namespace prox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr MeanSquareFit kNoFit = {kNoValue, kNoValue, kNoValue, kNoValue};
constexpr std::uint32_t kNoGroup = std::numeric_limits<std::uint32_t>::max();

// Subjects a share of the items' sums runs over: each share sums into a row
// of its own, the rows added in share order, so that the totals do not
// depend on the number of threads.
constexpr std::size_t kRowsPerShare = 4096;

// The items in the analysis, by item 0..k-1.
struct Items {
  std::vector<std::uint8_t> active;
  std::vector<double> difficulty;  // 0 for an item not in the analysis
  std::vector<double> epsilon;     // exp(-difficulty)
};

Items ItemsOf(const TableScreening& screening, std::span<const double> difficulty) {
  const std::size_t k = screening.ItemStatus.size() - 1;
  Items items{std::vector<std::uint8_t>(k, 0), std::vector<double>(k, 0.0),
              std::vector<double>(k, 1.0)};
  for (std::size_t j = 0; j < k; ++j) {
    if (!screening.ActiveItems.BitsIsSet(j + 1)) continue;
    items.active[j] = 1;
    items.difficulty[j] = difficulty[j + 1];
    items.epsilon[j] = std::exp(-difficulty[j + 1]);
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
  // Groups of one hash are chained, the newest first.
  std::unordered_map<std::uint64_t, std::uint32_t> newest;
  std::vector<std::uint32_t> older;
  for (std::size_t s = 0; s < n; ++s) {
    const SubjectKey& key = keys[s];
    if (key.count == 0) continue;
    const auto [at, added] = newest.try_emplace(key.hash, kNoGroup);
    std::uint32_t group = at->second;
    while (group != kNoGroup && !(g.score[group] == key.score && g.count[group] == key.count &&
                                  SameItems(table, items, g.first[group], s))) {
      group = older[group];
    }
    if (group == kNoGroup) {
      group = static_cast<std::uint32_t>(g.first.size());
      g.first.push_back(s);
      g.count.push_back(key.count);
      g.score.push_back(key.score);
      older.push_back(at->second);
      at->second = group;
    }
    g.of[s] = group;
  }
  return g;
}

// The ML and Warm's estimates of every group, over its own items.
std::vector<ScoreMeasure> MeasureGroups(Workers& workers, const ResponseTable& table,
                                        const Items& items, const Groups& g) {
  const std::size_t groups = g.first.size(), k = table.ItemCount;
  std::vector<ScoreMeasure> measures(groups);
  std::size_t work = 0;
  for (std::uint32_t c : g.count) work += 30 * std::size_t{c} + k;
  workers.For(groups, work, [&](std::size_t begin, std::size_t end) {
    std::vector<double> difficulty, epsilon;
    for (std::size_t group = begin; group < end; ++group) {
      difficulty.clear();
      epsilon.clear();
      double mean = 0;
      for (std::size_t j = 0; j < k; ++j) {
        if (!Analysed(table, items, g.first[group], j)) continue;
        difficulty.push_back(items.difficulty[j]);
        epsilon.push_back(items.epsilon[j]);
        mean += items.difficulty[j];
      }
      mean /= static_cast<double>(difficulty.size());
      measures[group] = MeasureScore(g.score[group], difficulty, epsilon, mean);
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

// What one share of subjects adds to the items' sums.
struct ShareSums {
  std::vector<FitSums> fit;
  std::vector<PointSums> point;
};

// The fit of the subjects of one share and their terms in the items' sums:
// each answer of a subject whose ML measure exists adds to the fit, each
// answer of a valid subject adds at its measure (`point_measure`) to the
// point-measure sums.
void FitShare(const ResponseTable& table, const TableScreening& screening, const Items& items,
              std::span<const double> ml, std::span<const double> point_measure, double shift,
              std::size_t begin, std::size_t end, ShareSums& sums,
              std::span<MeanSquareFit> subject_fit) {
  const std::size_t k = table.ItemCount;
  sums.fit.assign(k, FitSums{});
  sums.point.assign(k, PointSums{});
  for (std::size_t s = begin; s < end; ++s) {
    if (screening.SubjectStatus[s] != TableStatus::kAnalysed) continue;
    const std::uint8_t* row = table.Answers.data() + s * k;
    const double measure = ml[s], m = point_measure[s] - shift;
    const bool fits = !std::isnan(measure);
    FitSums subject;
    for (std::size_t j = 0; j < k; ++j) {
      if (items.active[j] == 0 || row[j] == kMissingAnswer) continue;
      const bool right = row[j] == 1;
      PointSums& p = sums.point[j];
      p.n += 1;
      p.right += right ? 1.0 : 0.0;
      p.sum += m;
      p.squares += m * m;
      p.cross += right ? m : 0.0;
      if (!fits) continue;
      const ModelTerm term = MakeModelTerm(measure, items.difficulty[j]);
      subject.Add(term, right);
      sums.fit[j].Add(term, right);
    }
    if (fits) subject_fit[s] = FinishFit(subject);
  }
}

void AddSums(const ShareSums& share, ShareSums& total) {
  for (std::size_t j = 0; j < total.fit.size(); ++j) {
    FitSums& f = total.fit[j];
    const FitSums& g = share.fit[j];
    f.N += g.N, f.Z2 += g.Z2, f.OutfitVar += g.OutfitVar, f.R2 += g.R2, f.W += g.W,
        f.InfitVar += g.InfitVar;
    PointSums& p = total.point[j];
    const PointSums& q = share.point[j];
    p.n += q.n, p.right += q.right, p.sum += q.sum, p.squares += q.squares, p.cross += q.cross;
  }
}

// The item fit and the point-measure correlations, by item number, and the
// subjects' fit.
void FitAndPointMeasures(Workers& workers, const ResponseTable& table,
                         const TableScreening& screening, const Items& items,
                         std::span<const double> point_measure, TableMeasures& out) {
  const std::size_t n = table.SubjectCount, k = table.ItemCount;
  // The point measures are summed about their mean over the valid subjects.
  double shift = 0, valid = 0;
  for (std::size_t s = 0; s < n; ++s) {
    if (screening.SubjectStatus[s] != TableStatus::kAnalysed || std::isnan(point_measure[s])) {
      continue;
    }
    shift += point_measure[s];
    valid += 1;
  }
  shift = valid > 0 ? shift / valid : 0;
  const std::size_t shares = (n + kRowsPerShare - 1) / kRowsPerShare;
  std::vector<ShareSums> share_sums(shares);
  workers.ForEach(shares, 40 * n * k, [&](std::size_t share) {
    const std::size_t begin = share * kRowsPerShare, end = std::min(n, begin + kRowsPerShare);
    FitShare(table, screening, items, out.Measure, point_measure, shift, begin, end,
             share_sums[share], out.SubjectFit);
  });
  ShareSums total{std::vector<FitSums>(k), std::vector<PointSums>(k)};
  for (const ShareSums& share : share_sums) AddSums(share, total);
  for (std::size_t j = 0; j < k; ++j) {
    if (items.active[j] == 0) continue;
    out.ItemFit[j + 1] = FinishFit(total.fit[j]);
    out.PointMeasure[j + 1] = total.point[j].n > 0 ? Correlation(total.point[j]) : kNoValue;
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

#include "estimate/polytomous_measures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

#include "base/parallel.h"
#include "estimate/polytomous_persons.h"

namespace prox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr MeanSquareFit kNoFit = {kNoValue, kNoValue, kNoValue, kNoValue};

// The subjects a chunk of the items' sums runs over, at least: a chunk is a
// run of whole groups, in group order, closed once it holds this many
// subjects. Each chunk sums into rows of its own, the rows added in chunk
// order, so that the totals do not depend on the number of threads.
constexpr std::size_t kSubjectsPerChunk = 4096;

// Whether subject s answered item j (0-based), an item in the analysis.
bool Analysed(const ResponseTable& table, const CategoryItems& items, std::size_t s,
              std::size_t j) {
  return items.top[j] != 0 && table.Answers[s * table.ItemCount + j] != kMissingAnswer;
}

// A subject's analysed answers (its answers to the items in the analysis):
// how many, their score, and a hash of which items they are.
struct SubjectKey {
  std::uint32_t count = 0, score = 0;
  std::uint64_t hash = 0;
};

SubjectKey KeyOf(const ResponseTable& table, const CategoryItems& items, std::size_t s) {
  const std::uint8_t* row = table.Answers.data() + s * table.ItemCount;
  SubjectKey key;
  std::uint64_t word = 0, hash = 0x9E3779B97F4A7C15u;
  for (std::size_t j = 0; j < table.ItemCount; ++j) {
    const bool in = items.top[j] != 0 && row[j] != kMissingAnswer;
    if (in) {
      ++key.count;
      key.score += row[j] - items.base[j];
    }
    word = word << 1 | std::uint64_t{in};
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
bool SameItems(const ResponseTable& table, const CategoryItems& items, std::size_t a,
               std::size_t b) {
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
  // Group g's subjects, in file order: members[start[g] .. start[g + 1] - 1].
  std::vector<std::uint32_t> start, members;
};

Groups GroupsOf(Workers& workers, const ResponseTable& table, const PolytomousScreening& screening,
                const CategoryItems& items) {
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
  const std::uint32_t every = screening.ActiveItemCount;
  for (std::size_t s = 0; s < n; ++s) {
    const SubjectKey& key = keys[s];
    if (key.count == 0) continue;
    std::size_t slot = key.hash & (slots - 1);
    for (;; slot = (slot + 1) & (slots - 1)) {
      const std::uint32_t group = table_of[slot];
      if (group == kNoGroup) break;
      // Two subjects who answered every item in the analysis answered the
      // same ones.
      if (hash_of[group] == key.hash && g.score[group] == key.score &&
          g.count[group] == key.count &&
          (key.count == every || SameItems(table, items, g.first[group], s))) {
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
  // The members of each group in file order (a counting sort).
  g.start.assign(g.first.size() + 1, 0);
  for (std::size_t s = 0; s < n; ++s) {
    if (g.of[s] != kNoGroup) ++g.start[g.of[s] + 1];
  }
  for (std::size_t group = 0; group < g.first.size(); ++group) g.start[group + 1] += g.start[group];
  g.members.resize(g.start.back());
  std::vector<std::uint32_t> next(g.start.begin(), g.start.end() - 1);
  for (std::size_t s = 0; s < n; ++s) {
    if (g.of[s] != kNoGroup) g.members[next[g.of[s]]++] = static_cast<std::uint32_t>(s);
  }
  return g;
}

// The ML and Warm's estimates of every group, over its own items; those of
// a group that answered every item in the analysis are the score table's.
std::vector<PolytomousScoreMeasure> MeasureGroups(
    Workers& workers, const ResponseTable& table, const CategoryItems& items, const Groups& g,
    std::uint32_t every, std::span<const PolytomousScoreMeasure> score_table) {
  const std::size_t groups = g.first.size(), k = table.ItemCount;
  std::vector<PolytomousScoreMeasure> measures(groups);
  std::size_t work = 0;
  for (std::uint32_t c : g.count) work += 200 * std::size_t{c} + k;
  workers.For(groups, work, [&](std::size_t begin, std::size_t end) {
    std::vector<std::uint32_t> own;
    own.reserve(k);
    for (std::size_t group = begin; group < end; ++group) {
      if (g.count[group] == every) {
        measures[group] = score_table[g.score[group]];
        continue;
      }
      const std::uint8_t* row = table.Answers.data() + g.first[group] * k;
      own.clear();
      for (std::uint32_t j = 0; j < k; ++j) {
        if (items.top[j] != 0 && row[j] != kMissingAnswer) own.push_back(j);
      }
      measures[group] = MeasureCategoryScore(items, own, g.score[group]);
    }
  });
  return measures;
}

// The measures of every score over all the items in the analysis.
std::vector<PolytomousScoreMeasure> MeasureScoreTable(Workers& workers,
                                                      const CategoryItems& items) {
  std::vector<std::uint32_t> all;
  std::uint32_t most = 0;
  for (std::uint32_t j = 0; j < items.top.size(); ++j) {
    if (items.top[j] != 0) all.push_back(j), most += items.top[j];
  }
  std::vector<PolytomousScoreMeasure> table(all.empty() ? 0 : most + 1);
  workers.For(table.size(), 200 * table.size() * all.size(),
              [&](std::size_t begin, std::size_t end) {
                for (std::size_t r = begin; r < end; ++r) {
                  table[r] = MeasureCategoryScore(items, all, static_cast<std::uint32_t>(r));
                }
              });
  return table;
}

// The sums of one chunk of subjects. By item (0-based): the six of the fit
// (FitSums) and the six of the point-measure correlation; by category of
// an item in the analysis (CategoryItems::offset): the count of answers, the
// answers and the sum of measures of the valid subjects, and the measured
// subjects' answers with their sums of z^2, (x - E)^2 and W.
enum ItemSum {
  kN,
  kZ2,
  kOutfitVar,
  kR2,
  kW,
  kInfitVar,
  kPn,
  kPx,
  kPxx,
  kPm,
  kPmm,
  kPxm,
  kItemSums
};
enum CategorySum { kCount, kValid, kMeasureSum, kFitted, kCz2, kCr2, kCw, kCategorySums };

struct ChunkSums {
  ChunkSums() = default;
  ChunkSums(std::size_t items, std::size_t categories)
      : items(items),
        categories(categories),
        item(kItemSums * items, 0.0),
        category(kCategorySums * categories, 0.0) {}
  double* operator[](ItemSum sum) { return item.data() + sum * items; }
  double* operator[](CategorySum sum) { return category.data() + sum * categories; }
  const double* operator[](ItemSum sum) const { return item.data() + sum * items; }
  const double* operator[](CategorySum sum) const { return category.data() + sum * categories; }
  void Add(const ChunkSums& other) {
    for (std::size_t i = 0; i < item.size(); ++i) item[i] += other.item[i];
    for (std::size_t i = 0; i < category.size(); ++i) category[i] += other.category[i];
  }
  std::size_t items = 0, categories = 0;
  std::vector<double> item, category;
};

// What the fit reads of one measured group at its ML measure: by category
// (CategoryItems::offset) z^2 = (h - E)^2 / W and (h - E)^2; by item
// (0-based) the terms of standard_fit.h, W, C / W^2 - 1 and C - W^2, where
// E, W and C are the answer's mean, variance and fourth central moment.
// Made for every item in the analysis.
struct TermRow {
  TermRow(std::size_t items, std::size_t categories)
      : z2(categories), r2(categories), w(items), outfit_var(items), infit_var(items) {}
  void Make(const CategoryItems& items, double measure) {
    const double u = std::exp(measure);
    for (std::size_t j = 0; j < w.size(); ++j) {
      if (items.top[j] == 0) continue;
      const CategoryMoments m = MomentsAt(items, j, measure, u);
      for (std::size_t h = 0; h <= items.top[j]; ++h) {
        const double d = static_cast<double>(h) - m.Mean;
        r2[items.offset[j] + h] = d * d;
        z2[items.offset[j] + h] = d * d / m.Variance;
      }
      w[j] = m.Variance;
      outfit_var[j] = m.Fourth / (m.Variance * m.Variance) - 1;
      infit_var[j] = m.Fourth - m.Variance * m.Variance;
    }
  }
  std::vector<double> z2, r2, w, outfit_var, infit_var;
};

// The answers of one group's subjects, by category: of every subject, of
// the valid ones, of the measured ones; and the categories met, in the
// order met.
struct CategoryCount {
  std::uint32_t all = 0, valid = 0, fitted = 0;
};

struct CategoryCounts {
  explicit CategoryCounts(std::size_t categories) : by_category(categories) {}
  std::vector<CategoryCount> by_category;
  std::vector<std::uint32_t> met;
};

// The answers of a group's subjects, counted by category, added to the
// chunk's sums: each answer's terms depend on its group and category alone.
// The valid subjects' point measure is m (centred: m - the shift).
void AddCounts(const CategoryItems& items, std::span<const std::uint32_t> item_of,
               CategoryCounts& counts, const TermRow& row, double m, double centred,
               ChunkSums& sums) {
  for (std::uint32_t c : counts.met) {
    CategoryCount& count = counts.by_category[c];
    const std::uint32_t j = item_of[c];
    const double x = c - items.offset[j];
    sums[kCount][c] += count.all;
    if (const double n = count.valid; n > 0) {
      const double terms[6] = {
          n, n * x, n * x * x, n * centred, n * centred * centred, n * x * centred};
      for (int i = 0; i < 6; ++i) sums[static_cast<ItemSum>(kPn + i)][j] += terms[i];
      sums[kValid][c] += n;
      sums[kMeasureSum][c] += n * m;
    }
    if (const double n = count.fitted; n > 0) {
      const double terms[6] = {n,
                               n * row.z2[c],
                               n * row.outfit_var[j],
                               n * row.r2[c],
                               n * row.w[j],
                               n * row.infit_var[j]};
      for (int i = 0; i < 6; ++i) sums[static_cast<ItemSum>(kN + i)][j] += terms[i];
      sums[kFitted][c] += n;
      sums[kCz2][c] += n * row.z2[c];
      sums[kCr2][c] += n * row.r2[c];
      sums[kCw][c] += n * row.w[j];
    }
    count = {};
  }
  counts.met.clear();
}

// The groups first..last-1, each with its subjects in file order: each
// analysed answer counts in its category; a measured subject's fit is
// summed from its answers' terms at once. Then each group's counts add to
// the chunk's sums: every answer to its category's count, a valid
// subject's, at its point measure, to the point-measure and average-measure
// sums, a measured subject's to the fit of the item and of the category.
void AddChunk(const ResponseTable& table, const PolytomousScreening& screening,
              const CategoryItems& items, std::span<const std::uint32_t> item_of,
              const Groups& groups, std::span<const PolytomousScoreMeasure> measures, double shift,
              std::size_t first, std::size_t last, PolytomousMeasures& out, ChunkSums& sums) {
  const std::size_t k = table.ItemCount;
  std::vector<std::int32_t> shifted(k);  // the category of answer a to item j is a + shifted[j]
  for (std::size_t j = 0; j < k; ++j) {
    shifted[j] = static_cast<std::int32_t>(items.offset[j]) - items.base[j];
  }
  TermRow row(k, item_of.size());
  CategoryCounts counts(item_of.size());
  for (std::size_t group = first; group < last; ++group) {
    const PolytomousScoreMeasure& measure = measures[group];
    const bool measured = !std::isnan(measure.Measure);
    if (measured) row.Make(items, measure.Measure);
    // The terms that depend on the subject's items alone, over the group's
    // items in item order.
    FitSums base;
    const std::uint8_t* answers = table.Answers.data() + groups.first[group] * k;
    for (std::size_t j = 0; measured && j < k; ++j) {
      if (items.top[j] == 0 || answers[j] == kMissingAnswer) continue;
      base.N += 1;
      base.OutfitVar += row.outfit_var[j];
      base.W += row.w[j];
      base.InfitVar += row.infit_var[j];
    }
    CategoryCount* count = counts.by_category.data();
    const double* z2_of = row.z2.data();
    const double* r2_of = row.r2.data();
    for (std::uint32_t i = groups.start[group]; i < groups.start[group + 1]; ++i) {
      const std::size_t s = groups.members[i];
      answers = table.Answers.data() + s * k;
      const std::uint32_t valid = screening.SubjectStatus[s] == TableStatus::kAnalysed;
      const std::uint32_t fits = valid & std::uint32_t{measured};
      double z2 = 0, r2 = 0;
      for (std::size_t j = 0; j < k; ++j) {
        if (items.top[j] == 0 || answers[j] == kMissingAnswer) continue;
        const std::uint32_t c = static_cast<std::uint32_t>(answers[j] + shifted[j]);
        if (count[c].all++ == 0) counts.met.push_back(c);
        count[c].valid += valid;
        count[c].fitted += fits;
        if (fits != 0) z2 += z2_of[c], r2 += r2_of[c];
      }
      if (fits != 0) {
        FitSums fit = base;
        fit.Z2 = z2;
        fit.R2 = r2;
        out.SubjectFit[s] = FinishFit(fit);
      }
    }
    const double m = measured ? measure.Measure : measure.Wle;
    AddCounts(items, item_of, counts, row, m, m - shift, sums);
  }
}

// The Pearson correlation of an item's categories with the measures, from
// their sums (the measures about a shift); NaN when either does not vary.
double Correlation(const double* const sums[kItemSums], std::size_t j) {
  const double n = sums[kPn][j];
  if (!(n > 0)) return kNoValue;
  const double xx = sums[kPxx][j] - sums[kPx][j] * sums[kPx][j] / n;
  const double mm = sums[kPmm][j] - sums[kPm][j] * sums[kPm][j] / n;
  const double xm = sums[kPxm][j] - sums[kPx][j] * sums[kPm][j] / n;
  const double denominator = std::sqrt(xx * mm);
  if (!(denominator > 0)) return kNoValue;
  return xm / denominator;
}

// The fit of the items, subjects and categories, the point-measure
// correlations and the category statistics.
void FitAndCategories(Workers& workers, const ResponseTable& table,
                      const PolytomousScreening& screening, const CategoryItems& items,
                      const Groups& groups, std::span<const PolytomousScoreMeasure> measures,
                      std::span<const double> point_measure, PolytomousMeasures& out) {
  const std::size_t n = table.SubjectCount, k = table.ItemCount;
  const std::size_t categories = items.offset.back();
  std::vector<std::uint32_t> item_of(categories);
  for (std::uint32_t j = 0; j < k; ++j) {
    for (std::uint32_t c = items.offset[j]; c < items.offset[j + 1]; ++c) item_of[c] = j;
  }
  // The point measures are summed about their mean over the valid subjects.
  double shift = 0, valid = 0;
  for (std::size_t s = 0; s < n; ++s) {
    if (!std::isnan(point_measure[s])) shift += point_measure[s], valid += 1;
  }
  shift = valid > 0 ? shift / valid : 0;
  // The chunks: runs of whole groups, each closed at kSubjectsPerChunk
  // subjects.
  std::vector<std::size_t> chunk_start = {0};
  for (std::size_t group = 0; group < groups.first.size(); ++group) {
    if (groups.start[group + 1] - groups.start[chunk_start.back()] >= kSubjectsPerChunk) {
      chunk_start.push_back(group + 1);
    }
  }
  if (chunk_start.back() != groups.first.size()) chunk_start.push_back(groups.first.size());
  const std::size_t chunks = chunk_start.size() - 1;
  std::vector<ChunkSums> chunk_sums(chunks);
  workers.ForEach(chunks, 30 * n * k, [&](std::size_t chunk) {
    chunk_sums[chunk] = ChunkSums(k, categories);
    AddChunk(table, screening, items, item_of, groups, measures, shift, chunk_start[chunk],
             chunk_start[chunk + 1], out, chunk_sums[chunk]);
  });
  ChunkSums total(k, categories);
  for (const ChunkSums& chunk : chunk_sums) total.Add(chunk);
  const double* item_sum[kItemSums];
  for (int i = 0; i < kItemSums; ++i) item_sum[i] = total[static_cast<ItemSum>(i)];
  for (std::size_t j = 0; j < k; ++j) {
    if (items.top[j] == 0) continue;
    out.ItemFit[j + 1] = FinishFit({item_sum[kN][j], item_sum[kZ2][j], item_sum[kOutfitVar][j],
                                    item_sum[kR2][j], item_sum[kW][j], item_sum[kInfitVar][j]});
    out.PointMeasure[j + 1] = Correlation(item_sum, j);
    std::vector<CategoryStatistics>& stats = out.Categories[j + 1];
    stats.resize(std::size_t{items.top[j]} + 1);
    for (std::size_t h = 0; h < stats.size(); ++h) {
      const std::size_t c = items.offset[j] + h;
      CategoryStatistics& stat = stats[h];
      stat.Count = static_cast<std::uint32_t>(total[kValid][c]);
      const double chose = total[kValid][c], fitted = total[kFitted][c];
      stat.AverageMeasure = chose > 0 ? total[kMeasureSum][c] / chose : kNoValue;
      stat.OutfitMsq = fitted > 0 ? total[kCz2][c] / fitted : kNoValue;
      stat.InfitMsq = fitted > 0 ? total[kCr2][c] / total[kCw][c] : kNoValue;
    }
  }
}

Separation PersonSeparation(const PolytomousScreening& screening, const PolytomousMeasures& m) {
  std::vector<WeightedMeasure> measures;
  for (std::size_t s = 0; s < m.Measure.size(); ++s) {
    if (screening.SubjectStatus[s] == TableStatus::kAnalysed && !std::isnan(m.Measure[s])) {
      measures.push_back({m.Measure[s], m.MeasureSe[s], 1});
    }
  }
  return SeparationReliability(measures);
}

Separation ItemSeparation(const CategoryItems& items, const PolytomousCml& cml) {
  std::vector<WeightedMeasure> measures;
  for (std::size_t j = 0; j < items.top.size(); ++j) {
    if (items.top[j] != 0) measures.push_back({cml.Location[j + 1], cml.LocationSe[j + 1], 1});
  }
  return SeparationReliability(measures);
}

}  // namespace

PolytomousMeasures ComputePolytomousMeasures(Workers& workers, const ResponseTable& table,
                                             const PolytomousScreening& screening,
                                             const PolytomousCml& cml) {
  const std::size_t n = table.SubjectCount, k = table.ItemCount;
  PolytomousMeasures out;
  out.ItemFit.assign(k + 1, kNoFit);
  out.PointMeasure.assign(k + 1, kNoValue);
  out.Categories.assign(k + 1, {});
  out.Measure.assign(n, kNoValue);
  out.MeasureSe.assign(n, kNoValue);
  out.Wle.assign(n, kNoValue);
  out.WleSe.assign(n, kNoValue);
  out.SubjectFit.assign(n, kNoFit);

  const CategoryItems items = CategoryItemsOf(screening, cml);
  const Groups groups = GroupsOf(workers, table, screening, items);
  out.ScoreTable = MeasureScoreTable(workers, items);
  const std::vector<PolytomousScoreMeasure> measures =
      MeasureGroups(workers, table, items, groups, screening.ActiveItemCount, out.ScoreTable);
  // A valid subject's point measure is its ML measure, or its WLE where its
  // analysed score is extreme.
  std::vector<double> point_measure(n, kNoValue);
  for (std::size_t s = 0; s < n; ++s) {
    if (groups.of[s] == kNoGroup) continue;
    const PolytomousScoreMeasure& m = measures[groups.of[s]];
    if (screening.SubjectStatus[s] == TableStatus::kAnalysed) {
      out.Measure[s] = m.Measure;
      out.MeasureSe[s] = m.Se;
      point_measure[s] = std::isnan(m.Measure) ? m.Wle : m.Measure;
    }
    out.Wle[s] = m.Wle;
    out.WleSe[s] = m.WleSe;
  }
  FitAndCategories(workers, table, screening, items, groups, measures, point_measure, out);
  out.Persons = PersonSeparation(screening, out);
  out.Items = ItemSeparation(items, cml);
  return out;
}

}  // namespace prox

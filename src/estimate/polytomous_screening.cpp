/*
 * Screens a table in passes, each built on the one before. The values that all subjects gave fix
 * the items' categories; these give each subject a raw score and a status; the valid subjects'
 * answers then decide which items stay, and the items that stay give the analysed scores. A gap in
 * the categories ends the work after the first pass. The passes over subjects run on the workers,
 * which write either their own subjects' entries or their own share's block of flags or counters,
 * and the blocks are added up afterwards on the calling thread.
 */
#include "estimate/polytomous_screening.h"

#include <algorithm>
#include <cstddef>

#include "base/parallel.h"

namespace prox {
namespace {

// Rows of subjects a share of the item counts runs over: each share counts
// into its own row of counters, added in share order.
constexpr std::size_t kRowsPerShare = 4096;
// One slot for each value a byte can hold, so any answer, the missing marker included, indexes a
// row without a check.
constexpr std::size_t kValues = 256;

// For each item, which values were given, as 256 flags a row; over the
// subjects for which `counted` is true.
template <typename Counted>
std::vector<std::uint8_t> ValuesGiven(Workers& workers, const ResponseTable& table,
                                      Counted counted) {
  const std::uint32_t k = table.ItemCount;
  const std::size_t n = table.SubjectCount;
  // Rounded up: 10000 subjects make 3 shares, the last of 1808.
  const std::size_t shares = (n + kRowsPerShare - 1) / kRowsPerShare;
  // At least one block even with no subjects, so that the result is still k rows of zero flags.
  std::vector<std::uint8_t> given(std::max<std::size_t>(shares, 1) * k * kValues, 0);
  workers.ForEach(shares, n * k, [&](std::size_t share) {
    const std::size_t begin = share * kRowsPerShare, end = std::min(n, begin + kRowsPerShare);
    std::uint8_t* g = given.data() + share * k * kValues;
    for (std::size_t s = begin; s < end; ++s) {
      if (!counted(s)) continue;
      const std::uint8_t* row = table.Answers.data() + s * k;
      for (std::uint32_t j = 0; j < k; ++j) g[j * kValues + row[j]] = 1;
    }
  });
  // Merged into share 0's block, the only one the resize below keeps.
  for (std::size_t share = 1; share < shares; ++share) {
    for (std::size_t i = 0; i < k * kValues; ++i) given[i] |= given[share * k * kValues + i];
  }
  given.resize(k * kValues);
  return given;
}

// The first value between `low` and `high` that `given` lacks.
std::optional<CategoryGap> GapIn(const std::uint8_t* given, unsigned low, unsigned high,
                                 std::uint32_t item) {
  // Both ends must be values given: `low` makes v - 1 a given value at the first gap, and `high`
  // stops the search for `above`, which has no bound of its own. With 0, 1 and 3 given, v = 2
  // returns 2 between 1 and 3.
  for (unsigned v = low + 1; v < high; ++v) {
    if (given[v]) continue;
    unsigned above = v + 1;
    while (!given[above]) ++above;
    return CategoryGap{item, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v - 1),
                       static_cast<std::uint8_t>(above)};
  }
  return std::nullopt;
}

}  // namespace

PolytomousScreening ScreenPolytomous(Workers& workers, const ResponseTable& table,
                                     RaschModel model) {
  const std::uint32_t k = table.ItemCount;
  const std::size_t n = table.SubjectCount;
  PolytomousScreening out;
  out.Model = model;

  // Each item's categories, from the values given by every subject.
  const std::vector<std::uint8_t> given =
      ValuesGiven(workers, table, [](std::size_t) { return true; });
  // Indexed by item number from 1, while the table's columns count from 0; hence the j + 1 in the
  // loops over a row.
  out.Base.assign(std::size_t{k} + 1, 0);
  out.Top.assign(std::size_t{k} + 1, 0);
  std::vector<std::uint8_t> low(std::size_t{k} + 1, 0), high(std::size_t{k} + 1, 0);
  std::vector<bool> has(std::size_t{k} + 1, false);
  std::vector<std::uint8_t> any(kValues, 0);
  bool answered_any = false;
  for (std::uint32_t j = 1; j <= k; ++j) {
    const std::uint8_t* g = given.data() + std::size_t{j - 1} * kValues;
    unsigned v = 0;
    while (v < kMissingAnswer && !g[v]) ++v;
    if (v == kMissingAnswer) continue;  // nobody answered
    // Some flag from v up is set once the item has passed the test above, so this downward scan
    // must stop.
    unsigned w = kMissingAnswer - 1;
    while (!g[w]) --w;
    has[j] = true;
    low[j] = static_cast<std::uint8_t>(v);
    high[j] = static_cast<std::uint8_t>(w);
    for (unsigned x = v; x <= w; ++x) any[x] |= g[x];
    // The first answered item sets both ends; compared with the initial 0 alone, Lowest could
    // never rise to 1 in a table of answers 1..4.
    if (!answered_any || v < out.Lowest) out.Lowest = static_cast<std::uint8_t>(v);
    if (!answered_any || w > out.Highest) out.Highest = static_cast<std::uint8_t>(w);
    answered_any = true;
    if (model == RaschModel::kPartialCredit && !out.Gap) out.Gap = GapIn(g, v, w, j);
  }
  // A value one item lacks is no gap here if another item has it, so the union of the items'
  // values is searched.
  if (model == RaschModel::kRatingScale && answered_any) {
    out.Gap = GapIn(any.data(), out.Lowest, out.Highest, 0);
  }
  // The vectors by subject and the item counts are still empty at this return, so Gap has to be
  // tested before they are indexed.
  if (out.Gap) return out;
  for (std::uint32_t j = 1; j <= k; ++j) {
    if (!has[j]) continue;
    if (model == RaschModel::kPartialCredit) {
      out.Base[j] = low[j];
      out.Top[j] = static_cast<std::uint8_t>(high[j] - low[j]);
    } else {
      out.Base[j] = out.Lowest;
      out.Top[j] = static_cast<std::uint8_t>(out.Highest - out.Lowest);
    }
  }

  // The subjects over every item.
  out.SubjectStatus.assign(n, TableStatus::kNoAnswers);
  out.RawScore.assign(n, 0);
  out.Answered.assign(n, 0);
  out.Score.assign(n, 0);
  out.Analysed.assign(n, 0);
  out.MaxScore.assign(n, 0);
  workers.For(n, n * k, [&](std::size_t begin, std::size_t end) {
    for (std::size_t s = begin; s < end; ++s) {
      const std::uint8_t* row = table.Answers.data() + s * k;
      std::uint32_t answered = 0, score = 0, most = 0;
      for (std::uint32_t j = 0; j < k; ++j) {
        if (row[j] == kMissingAnswer) continue;
        ++answered;
        // Never below zero: Base is the lowest answer to the item, or of the whole table.
        score += row[j] - out.Base[j + 1];
        most += out.Top[j + 1];
      }
      out.RawScore[s] = score;
      out.Answered[s] = answered;
      // The order of the tests matters. With no answers score and most are both 0, so that case
      // comes first; a subject who answered only items with Top 0 also has 0 of 0 and counts as
      // kAllWrong.
      out.SubjectStatus[s] = answered == 0   ? TableStatus::kNoAnswers
                             : score == 0    ? TableStatus::kAllWrong
                             : score == most ? TableStatus::kAllRight
                                             : TableStatus::kAnalysed;
    }
  });
  out.ValidCount = static_cast<std::uint32_t>(
      std::count(out.SubjectStatus.begin(), out.SubjectStatus.end(), TableStatus::kAnalysed));

  // The items over the valid subjects, a row of counters a share.
  const std::size_t shares = (n + kRowsPerShare - 1) / kRowsPerShare;
  std::vector<std::uint32_t> counts(std::max<std::size_t>(shares, 1) * k * kValues, 0);
  workers.ForEach(shares, n * k, [&](std::size_t share) {
    const std::size_t begin = share * kRowsPerShare, end = std::min(n, begin + kRowsPerShare);
    std::uint32_t* c = counts.data() + share * k * kValues;
    for (std::size_t s = begin; s < end; ++s) {
      if (out.SubjectStatus[s] != TableStatus::kAnalysed) continue;
      const std::uint8_t* row = table.Answers.data() + s * k;
      // Missing answers are counted too, in the marker's own column, which the sums below never
      // read as Base + Top is at most the highest answer.
      for (std::uint32_t j = 0; j < k; ++j) ++c[j * kValues + row[j]];
    }
  });
  out.ItemStatus.assign(std::size_t{k} + 1, TableStatus::kNoAnswers);
  out.ItemAnswered.assign(std::size_t{k} + 1, 0);
  out.ItemScore.assign(std::size_t{k} + 1, 0);
  out.CategoryCount.assign(std::size_t{k} + 1, {});
  out.ActiveItems = BitSet(k);
  for (std::uint32_t j = 1; j <= k; ++j) {
    std::vector<std::uint32_t>& category = out.CategoryCount[j];
    category.assign(std::size_t{out.Top[j]} + 1, 0);
    for (std::size_t share = 0; share < shares; ++share) {
      const std::uint32_t* c = counts.data() + (share * k + (j - 1)) * kValues;
      for (unsigned h = 0; h <= out.Top[j]; ++h) category[h] += c[out.Base[j] + h];
    }
    // Base and Top stay as every subject's answers set them, so a category used only by subjects
    // set aside has a count of 0 here. The status depends on how many categories the valid
    // subjects used, not on Top.
    unsigned used = 0;
    for (unsigned h = 0; h <= out.Top[j]; ++h) {
      out.ItemAnswered[j] += category[h];
      // Widened before the product, so that it is not cut to 32 bits.
      out.ItemScore[j] += std::uint64_t{category[h]} * h;
      used += category[h] > 0;
    }
    out.ItemStatus[j] = used == 0   ? TableStatus::kNoAnswers
                        : used == 1 ? TableStatus::kOneCategory
                                    : TableStatus::kAnalysed;
    if (out.ItemStatus[j] == TableStatus::kAnalysed) {
      out.ActiveItems.BitsSet(j);
      ++out.ActiveItemCount;
    }
  }

  // The valid subjects' analysed answers and scores.
  workers.For(n, n * k, [&](std::size_t begin, std::size_t end) {
    // Subjects are not screened again after items drop out: a valid subject keeps its status even
    // if its analysed score is now 0 or equal to MaxScore, or if none of its answers are left.
    for (std::size_t s = begin; s < end; ++s) {
      if (out.SubjectStatus[s] != TableStatus::kAnalysed) continue;
      const std::uint8_t* row = table.Answers.data() + s * k;
      std::uint32_t analysed = 0, score = 0, most = 0;
      for (std::uint32_t j = 0; j < k; ++j) {
        if (out.ItemStatus[j + 1] != TableStatus::kAnalysed || row[j] == kMissingAnswer) continue;
        ++analysed;
        score += row[j] - out.Base[j + 1];
        most += out.Top[j + 1];
      }
      out.Analysed[s] = analysed;
      out.Score[s] = score;
      out.MaxScore[s] = most;
    }
  });
  return out;
}

}  // namespace prox

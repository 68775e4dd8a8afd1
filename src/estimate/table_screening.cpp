/*
 * Screens a table of answers in passes that must run in this order: subjects over every item,
 * items over the subjects found valid, then the valid subjects again over the items kept. Each
 * pass reads the statuses the one before has settled. The screening is not repeated: a subject
 * stays valid even when the items set aside leave it an extreme score or no answers.
 */
#include "estimate/table_screening.h"

#include <algorithm>
#include <cstddef>

#include "base/parallel.h"

namespace prox {
namespace {

// Rows of subjects a share of the item counts runs over: each share counts
// into its own row of counters, added in share order.
constexpr std::size_t kRowsPerShare = 4096;

}  // namespace

TableScreening ScreenTable(Workers& workers, const ResponseTable& table) {
  const std::uint32_t k = table.ItemCount;
  const std::size_t n = table.SubjectCount;
  TableScreening out;
  out.SubjectStatus.assign(n, TableStatus::kNoAnswers);
  out.RawScore.assign(n, 0);
  out.Answered.assign(n, 0);
  out.Score.assign(n, 0);
  out.Analysed.assign(n, 0);

  // The subjects over every item.
  workers.For(n, n * k, [&](std::size_t begin, std::size_t end) {
    for (std::size_t s = begin; s < end; ++s) {
      // Answers holds one row of k answers a subject, so item j (1-based) is at row[j - 1].
      const std::uint8_t* row = table.Answers.data() + s * k;
      std::uint32_t answered = 0, right = 0;
      for (std::uint32_t j = 0; j < k; ++j) {
        answered += row[j] != kMissingAnswer;
        right += row[j] == 1;
      }
      out.RawScore[s] = right;
      out.Answered[s] = answered;
      // No answers is tested first, since right is then 0 and equal to answered too, and would
      // pass for an extreme score.
      out.SubjectStatus[s] = answered == 0       ? TableStatus::kNoAnswers
                             : right == 0        ? TableStatus::kAllWrong
                             : right == answered ? TableStatus::kAllRight
                                                 : TableStatus::kAnalysed;
    }
  });
  out.ValidCount = static_cast<std::uint32_t>(
      std::count(out.SubjectStatus.begin(), out.SubjectStatus.end(), TableStatus::kAnalysed));

  // The items over the valid subjects, a row of counters a share.
  const std::size_t shares = (n + kRowsPerShare - 1) / kRowsPerShare;
  // Each share writes to its own k counters, so the shares need no lock. 9000 subjects make 3
  // shares, the last of 808 rows.
  std::vector<std::uint32_t> answered(shares * k, 0), right(shares * k, 0);
  workers.ForEach(shares, n * k, [&](std::size_t share) {
    const std::size_t begin = share * kRowsPerShare, end = std::min(n, begin + kRowsPerShare);
    std::uint32_t* a = answered.data() + share * k;
    std::uint32_t* r = right.data() + share * k;
    for (std::size_t s = begin; s < end; ++s) {
      if (out.SubjectStatus[s] != TableStatus::kAnalysed) continue;
      const std::uint8_t* row = table.Answers.data() + s * k;
      for (std::uint32_t j = 0; j < k; ++j) {
        a[j] += row[j] != kMissingAnswer;
        r[j] += row[j] == 1;
      }
    }
  });
  // Entry 0 stays unused: column j of the table is item j + 1 here.
  out.ItemAnswered.assign(std::size_t{k} + 1, 0);
  out.ItemRight.assign(std::size_t{k} + 1, 0);
  for (std::size_t share = 0; share < shares; ++share) {
    for (std::uint32_t j = 0; j < k; ++j) {
      out.ItemAnswered[j + 1] += answered[share * k + j];
      out.ItemRight[j + 1] += right[share * k + j];
    }
  }
  out.ItemStatus.assign(std::size_t{k} + 1, TableStatus::kNoAnswers);
  out.ActiveItems = BitSet(k);
  for (std::uint32_t j = 1; j <= k; ++j) {
    const std::uint32_t a = out.ItemAnswered[j], r = out.ItemRight[j];
    out.ItemStatus[j] = a == 0   ? TableStatus::kNoAnswers
                        : r == 0 ? TableStatus::kAllWrong
                        : r == a ? TableStatus::kAllRight
                                 : TableStatus::kAnalysed;
    // An active item has at least one right and one wrong answer among the valid subjects, which
    // keeps its log-odds finite.
    if (out.ItemStatus[j] == TableStatus::kAnalysed) {
      out.ActiveItems.BitsSet(j);
      ++out.ActiveItemCount;
    }
  }

  // The valid subjects' analysed answers and scores.
  workers.For(n, n * k, [&](std::size_t begin, std::size_t end) {
    for (std::size_t s = begin; s < end; ++s) {
      if (out.SubjectStatus[s] != TableStatus::kAnalysed) continue;
      const std::uint8_t* row = table.Answers.data() + s * k;
      std::uint32_t analysed = 0, score = 0;
      for (std::uint32_t j = 0; j < k; ++j) {
        if (out.ItemStatus[j + 1] != TableStatus::kAnalysed) continue;
        analysed += row[j] != kMissingAnswer;
        score += row[j] == 1;
      }
      // With rows 1110, 0010 and 1010, items 3 and 4 are set aside and the scores are 2, 0 and 1
      // of 2 analysed. Subjects that are not valid keep 0 in both fields.
      out.Analysed[s] = analysed;
      out.Score[s] = score;
    }
  });
  return out;
}

}  // namespace prox

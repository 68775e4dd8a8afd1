#include "estimate/item_screening.h"

#include <mutex>

#include "base/parallel.h"

namespace prox {

std::uint32_t ItemScreening::AnalysedScore(const PatternNode& node) const {
  if (ActiveItemCount == ActiveItems.max()) return node.RawScore;
  return node.Responses.BitsCountAnd(ActiveItems);
}

std::vector<std::uint32_t> ComputeItemScores(const PatternList& patterns, const BitSet& active) {
  const std::size_t items = active.max();
  // Counts are whole numbers, so the patterns can be counted in pieces on
  // several threads and the pieces added up.
  std::vector<std::vector<std::uint32_t>> pieces;
  std::mutex merge;
  ParallelFor(patterns.size(), patterns.size() * items, [&](std::size_t begin, std::size_t end) {
    std::vector<std::uint32_t> score(items + 1, 0);
    for (std::size_t i = begin + 1; i <= end; ++i) {
      const PatternNode node = *patterns.Nth(i);
      node.Responses.ForEachSetBitAnd(active, [&](std::size_t j) { score[j] += node.Frequency; });
    }
    const std::lock_guard<std::mutex> lock(merge);
    pieces.push_back(std::move(score));
  });
  std::vector<std::uint32_t> total(items + 1, 0);
  for (std::size_t j = 1; j <= items; ++j) {
    for (const auto& piece : pieces) total[j] += piece[j];
  }
  return total;
}

ItemScreening ScreenItems(const PatternSet& set) {
  const std::uint32_t items = set.ItemCount;
  BitSet every_item(items);
  for (std::uint32_t j = 1; j <= items; ++j) every_item.BitsSet(j);
  std::vector<std::uint32_t> first = ComputeItemScores(set.PatternList, every_item);

  ItemScreening screening{BitSet(items), BitSet(items), 0, {}};
  bool screened = false;
  for (std::uint32_t j = 1; j <= items; ++j) {
    const std::uint32_t s = first[j];
    if (s == set.ValidCount || s == 0) {
      if (s != 0) screening.AllRightItems.BitsSet(j);
      screened = true;
    } else {
      screening.ActiveItems.BitsSet(j);
      ++screening.ActiveItemCount;
    }
  }
  // Counting again changes nothing when no item was screened out.
  screening.ItemScore =
      screened ? ComputeItemScores(set.PatternList, screening.ActiveItems) : std::move(first);
  return screening;
}

}  // namespace prox

#include "estimate/item_screening.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/parallel.h"

namespace prox {

std::uint32_t ItemScreening::AnalysedScore(const PatternNode& node) const {
  if (ActiveItemCount == ActiveItems.max()) return node.RawScore;
  return node.Responses.BitsCountAnd(ActiveItems);
}

namespace {

// Spread[x]: byte i is bit 7 - i of x, so that adding it counts the eight
// answers of a byte of answers (the first the most significant bit) in
// eight byte-wide counters at once.
constexpr std::array<std::uint64_t, 256> Spread() {
  std::array<std::uint64_t, 256> spread{};
  for (std::uint32_t x = 0; x < 256; ++x) {
    for (std::uint32_t i = 0; i < 8; ++i) spread[x] |= std::uint64_t{(x >> (7 - i)) & 1} << (8 * i);
  }
  return spread;
}
constexpr std::array<std::uint64_t, 256> kSpread = Spread();

// The right answers to the active items, added up over a range of
// patterns: those of a single subject (most of them where items are many)
// in byte-wide counters, eight items to a word, emptied into `score` before
// they can reach 256; the others bit by bit, by their frequency.
class ScoreCounter {
 public:
  ScoreCounter(const BitSet& active, std::vector<std::uint32_t>& score)
      : active_(active),
        score_(score),
        words_(BitView::WordsFor(active.max())),
        active_words_(words_),
        counters_(8 * words_, 0) {
    for (std::size_t w = 0; w < words_; ++w) active_words_[w] = active.view().Bits64(64 * w);
  }
  ~ScoreCounter() { Empty(); }

  void Add(const PatternNode& node) {
    if (node.Frequency != 1) {
      node.Responses.ForEachSetBitAnd(active_, [&](std::size_t j) { score_[j] += node.Frequency; });
      return;
    }
    for (std::size_t w = 0; w < words_; ++w) {
      const std::uint64_t word = node.Responses.Bits64(64 * w) & active_words_[w];
      for (std::size_t b = 0; b < 8; ++b)
        counters_[8 * w + b] += kSpread[word >> (56 - 8 * b) & 0xFF];
    }
    if (++added_ == 255) Empty();
  }

 private:
  void Empty() {
    for (std::size_t c = 0; c < counters_.size(); ++c) {
      for (std::size_t i = 0; i < 8; ++i) {
        const std::size_t j = 8 * c + i;
        if (j < score_.size()) score_[j] += counters_[c] >> (8 * i) & 0xFF;
      }
      counters_[c] = 0;
    }
    added_ = 0;
  }

  const BitSet& active_;
  std::vector<std::uint32_t>& score_;
  std::size_t words_;
  std::vector<std::uint64_t> active_words_;  // BitView::Bits64 of active_, word by word
  std::vector<std::uint64_t> counters_;      // 8 x the word of answers
  std::uint32_t added_ = 0;
};

}  // namespace

std::vector<std::uint32_t> ComputeItemScores(Workers& workers, const PatternList& patterns,
                                             const BitSet& active) {
  const std::size_t items = active.max();
  // Counts are whole numbers, so the patterns can be counted in pieces on
  // several threads and the pieces added up.
  std::vector<std::vector<std::uint32_t>> pieces;
  std::mutex merge;
  workers.For(patterns.size(), patterns.size() * items, [&](std::size_t begin, std::size_t end) {
    std::vector<std::uint32_t> score(items + 1, 0);
    {
      ScoreCounter counter(active, score);
      for (std::size_t i = begin + 1; i <= end; ++i) counter.Add(*patterns.Nth(i));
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

ItemScreening ScreenItems(Workers& workers, const PatternSet& set) {
  const std::uint32_t items = set.ItemCount;
  BitSet every_item(items);
  for (std::uint32_t j = 1; j <= items; ++j) every_item.BitsSet(j);
  std::vector<std::uint32_t> first = ComputeItemScores(workers, set.PatternList, every_item);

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
  screening.ItemScore = screened
                            ? ComputeItemScores(workers, set.PatternList, screening.ActiveItems)
                            : std::move(first);
  return screening;
}

}  // namespace prox

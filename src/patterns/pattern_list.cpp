#include "patterns/pattern_list.h"

#include <algorithm>

#include "base/parallel.h"

namespace prox {

PatternListBuilder::PatternListBuilder(std::size_t subjects) {
  nodes_.reserve(subjects);
  std::size_t slots = 64;
  while (slots < 2 * subjects) slots *= 2;
  slots_.assign(slots, kEmpty);
}

std::uint32_t PatternListBuilder::Find(const ResponseBits& bits, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == kEmpty) return kNone;
    if (slot >> 32 == hash >> 32 && nodes_[slot & 0xFFFFFFFF].Responses == bits) {
      return static_cast<std::uint32_t>(slot & 0xFFFFFFFF);
    }
  }
}

std::uint32_t PatternListBuilder::Append(PatternNode&& node) {
  nodes_.push_back(std::move(node));
  if (nodes_.size() * 2 > slots_.size()) {
    Rehash(slots_.size() * 2);
  } else {
    Index(static_cast<std::uint32_t>(nodes_.size() - 1));
  }
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

std::uint32_t PatternListBuilder::Add(const ResponseBits& bits, std::string_view code,
                                      std::uint32_t n) {
  const std::uint32_t known = Find(bits, bits.Hash());
  if (known != kNone) {
    AddSubject(nodes_[known], code, n);
    return known;
  }
  return Append(PatternNode(bits, code, n));
}

std::vector<std::uint32_t> PatternListBuilder::Merge(PatternListBuilder&& later) {
  std::vector<std::uint32_t> numbers(later.nodes_.size());
  if (nodes_.capacity() < nodes_.size() + later.nodes_.size()) {
    nodes_.reserve(nodes_.size() + later.nodes_.size());
  }
  // The table is probed at random: each probe's slot is asked for a few
  // nodes ahead, so that the waits for memory overlap.
  constexpr std::size_t kAhead = 16;
  std::vector<std::uint64_t> hashes(later.nodes_.size());
  for (std::size_t k = 0; k < hashes.size(); ++k) hashes[k] = later.nodes_[k].Responses.Hash();
  for (std::size_t k = 0; k < later.nodes_.size(); ++k) {
    if (k + kAhead < hashes.size()) {
      __builtin_prefetch(&slots_[hashes[k + kAhead] & (slots_.size() - 1)]);
    }
    PatternNode& node = later.nodes_[k];
    const std::uint32_t known = Find(node.Responses, hashes[k]);
    if (known == kNone) {
      numbers[k] = Append(std::move(node));
    } else {
      AddSubject(nodes_[known], node.SubjectCodes, node.Frequency);
      numbers[k] = known;
    }
  }
  later.nodes_ = {};
  later.slots_.assign(64, kEmpty);
  return numbers;
}

void PatternListBuilder::Index(std::uint32_t position) {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t hash = nodes_[position].Responses.Hash();
  std::size_t i = hash & mask;
  while (slots_[i] != kEmpty) i = (i + 1) & mask;
  slots_[i] = (hash >> 32 << 32) | position;
}

void PatternListBuilder::Rehash(std::size_t slot_count) {
  slots_.assign(slot_count, kEmpty);
  for (std::size_t k = 0; k < nodes_.size(); ++k) Index(static_cast<std::uint32_t>(k));
}

PatternList PatternListBuilder::Finish(std::vector<std::uint32_t>* positions) {
  // The raw score comes first in the order: count the patterns of each
  // score and lay them out score by score (a counting sort), then sort each
  // score's patterns by their bits, the scores in parallel, on compact keys
  // (the head of the bits, ties broken on the whole bits, which only
  // vectors alike in items 1..63 need).
  std::uint32_t top = 0;
  for (const PatternNode& node : nodes_) top = std::max(top, node.RawScore);
  std::vector<std::size_t> start(std::size_t{top} + 2, 0);
  for (const PatternNode& node : nodes_) ++start[node.RawScore + 1];
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  struct Entry {
    std::uint64_t head;
    std::uint32_t position;
  };
  std::vector<Entry> entries(nodes_.size());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t k = 0; k < nodes_.size(); ++k) {
    entries[next[nodes_[k].RawScore]++] = {nodes_[k].Responses.Head(),
                                           static_cast<std::uint32_t>(k)};
  }
  // About a score of comparisons per entry sorted.
  ParallelFor(top + 1, 20 * entries.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t r = begin; r < end; ++r) {
      std::sort(entries.begin() + static_cast<std::ptrdiff_t>(start[r]),
                entries.begin() + static_cast<std::ptrdiff_t>(start[r + 1]),
                [this](const Entry& a, const Entry& b) {
                  if (a.head != b.head) return a.head < b.head;
                  return nodes_[a.position].Responses < nodes_[b.position].Responses;
                });
    }
  });
  std::vector<PatternNode> sorted;
  sorted.reserve(nodes_.size());
  // The nodes are taken at random, each asked for a few ahead (see Merge).
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (k + 16 < entries.size()) __builtin_prefetch(&nodes_[entries[k + 16].position]);
    sorted.push_back(std::move(nodes_[entries[k].position]));
  }
  if (positions != nullptr) {
    positions->assign(entries.size(), 0);
    for (std::size_t k = 0; k < entries.size(); ++k) {
      (*positions)[entries[k].position] = static_cast<std::uint32_t>(k + 1);
    }
  }
  nodes_ = {};
  slots_.assign(64, kEmpty);
  return PatternList(std::move(sorted));
}

}  // namespace prox

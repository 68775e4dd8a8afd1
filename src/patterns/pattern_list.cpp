#include "patterns/pattern_list.h"

#include <algorithm>

#include "base/parallel.h"

namespace prox {

PatternList::const_iterator PatternList::begin() const {
  SortNow();
  return nodes_.begin();
}

const PatternNode* PatternList::Nth(std::size_t k) const {
  SortNow();
  if (k == 0 || k > nodes_.size()) return nullptr;
  return &nodes_[k - 1];
}

std::uint64_t PatternList::Hash(const ResponseBits& bits) {
  std::uint64_t h = 0x9E3779B97F4A7C15u;
  for (std::uint64_t w : bits.words()) {
    h ^= w;
    h *= 0xFF51AFD7ED558CCDu;
    h ^= h >> 32;
  }
  return h;
}

void PatternList::Reserve(std::size_t n) {
  nodes_.reserve(n);
  std::size_t slots = 64;
  while (slots < 2 * n) slots *= 2;
  if (slots > slots_.size()) Rehash(slots);
}

void PatternList::IndexIfNeeded() {
  if (!indexed_) Rehash(slots_.size());
  indexed_ = true;
}

PatternNode* PatternList::Find(const ResponseBits& bits) {
  IndexIfNeeded();
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t hash = Hash(bits);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == kEmpty) return nullptr;
    if (slot >> 32 == hash >> 32) {
      PatternNode& node = nodes_[slot & 0xFFFFFFFF];
      if (node.Responses == bits) return &node;
    }
  }
}

void PatternList::Insert(PatternNode node) {
  IndexIfNeeded();
  nodes_.push_back(std::move(node));
  sorted_ = false;
  if (nodes_.size() * 2 > slots_.size()) {
    Rehash(std::max<std::size_t>(64, slots_.size() * 2));
  } else {
    Index(static_cast<std::uint32_t>(nodes_.size() - 1));
  }
}

void PatternList::Index(std::uint32_t position) {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t hash = Hash(nodes_[position].Responses);
  std::size_t i = hash & mask;
  while (slots_[i] != kEmpty) i = (i + 1) & mask;
  slots_[i] = (hash >> 32 << 32) | position;
}

void PatternList::Rehash(std::size_t slot_count) {
  slots_.assign(slot_count, kEmpty);
  for (std::size_t k = 0; k < nodes_.size(); ++k) Index(static_cast<std::uint32_t>(k));
}

void PatternList::SortNow() const {
  if (sorted_.load(std::memory_order_acquire)) return;
  const std::lock_guard<std::mutex> lock(sorting_);
  if (sorted_.load(std::memory_order_relaxed)) return;
  // The raw score comes first in the key: count the patterns of each score
  // and lay them out score by score, then sort each score's patterns by
  // their bits, on compact keys (the first word of the bits, ties broken on
  // the whole bits, which only vectors alike in items 1..63 need).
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
    entries[next[nodes_[k].RawScore]++] = {nodes_[k].Responses.words()[0], static_cast<std::uint32_t>(k)};
  }
  ParallelFor(top + 1, 1, [&](std::size_t begin, std::size_t end) {
    for (std::size_t r = begin; r < end; ++r) {
      std::sort(entries.begin() + static_cast<std::ptrdiff_t>(start[r]),
                entries.begin() + static_cast<std::ptrdiff_t>(start[r + 1]),
                [this](const Entry& a, const Entry& b) {
                  if (a.head != b.head) return a.head < b.head;
                  return nodes_[a.position].Responses < nodes_[b.position].Responses;
                });
    }
  });
  // The nodes move into place within nodes_ itself, so that its size and
  // storage stay as they are for readers on other threads.
  std::vector<PatternNode> sorted;
  sorted.reserve(nodes_.size());
  for (const Entry& e : entries) sorted.push_back(std::move(nodes_[e.position]));
  std::move(sorted.begin(), sorted.end(), nodes_.begin());
  indexed_ = false;
  sorted_.store(true, std::memory_order_release);
}

void PatternList::Clear() {
  nodes_ = {};
  slots_ = {};
  sorted_ = true;
}

}  // namespace prox

#include "patterns/pattern_list.h"

#include <algorithm>

namespace prox {

PatternList::const_iterator PatternList::begin() const {
  SortIfNeeded();
  return const_iterator(nodes_.begin());
}

const PatternNode* PatternList::Nth(std::size_t k) const {
  if (k == 0 || k > nodes_.size()) return nullptr;
  SortIfNeeded();
  return nodes_[k - 1].get();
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

PatternNode* PatternList::Find(const ResponseBits& bits) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash(bits) & mask;; i = (i + 1) & mask) {
    PatternNode* node = slots_[i];
    if (node == nullptr || node->Responses == bits) return node;
  }
}

void PatternList::Insert(std::unique_ptr<PatternNode> node) {
  if ((nodes_.size() + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Hash(node->Responses) & mask;
  while (slots_[i] != nullptr) i = (i + 1) & mask;
  slots_[i] = node.get();
  nodes_.push_back(std::move(node));
  sorted_ = false;
}

void PatternList::Grow() {
  std::vector<PatternNode*> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(64, old.size() * 2), nullptr);
  const std::size_t mask = slots_.size() - 1;
  for (PatternNode* node : old) {
    if (node == nullptr) continue;
    std::size_t i = Hash(node->Responses) & mask;
    while (slots_[i] != nullptr) i = (i + 1) & mask;
    slots_[i] = node;
  }
}

void PatternList::SortIfNeeded() const {
  if (sorted_) return;
  // Sort compact keys (raw score, first word of the bits) and break their
  // ties on the whole bits, which only vectors alike in items 1..63 need.
  struct Entry {
    std::uint32_t score;
    std::uint64_t head;
    PatternNode* node;
  };
  std::vector<Entry> entries;
  entries.reserve(nodes_.size());
  for (const auto& node : nodes_) {
    entries.push_back({node->RawScore, node->Responses.words()[0], node.get()});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.score != b.score) return a.score < b.score;
    if (a.head != b.head) return a.head < b.head;
    return a.node->Responses < b.node->Responses;
  });
  for (std::size_t k = 0; k < entries.size(); ++k) {
    nodes_[k].release();  // every node is owned again just below
  }
  for (std::size_t k = 0; k < entries.size(); ++k) nodes_[k].reset(entries[k].node);
  sorted_ = true;
}

void PatternList::Clear() {
  nodes_.clear();
  slots_.clear();
  sorted_ = true;
}

}  // namespace prox

#include "patterns/pattern_list.h"

#include <iterator>

namespace prox {

const PatternNode* PatternList::Nth(std::size_t k) const {
  if (k == 0 || k > tree_.size()) return nullptr;
  if (index_.size() != tree_.size()) {
    index_.clear();
    index_.reserve(tree_.size());
    for (const auto& node : tree_) index_.push_back(node.get());
  }
  return index_[k - 1];
}

PatternList::Probe PatternList::Find(const ResponseBits& bits) const {
  if (tree_.empty()) return {nullptr, CompareResult::Equal};
  const Key key{bits.Count(), bits};
  const auto at = tree_.lower_bound(key);
  if (at == tree_.end()) return {std::prev(at)->get(), CompareResult::Greater};
  const bool equal = !KeyOrder{}(key, *at);
  return {at->get(), equal ? CompareResult::Equal : CompareResult::Less};
}

void PatternList::Insert(std::unique_ptr<PatternNode> node, const Probe&) {
  // The tree finds the place from the node's own key, which is where the
  // probe stopped: before a Less node, after a Greater one.
  if (!node) return;
  index_.clear();
  tree_.insert(std::move(node));
}

void PatternList::Clear() {
  tree_.clear();
  index_.clear();
}

}  // namespace prox

// The ordered list of the distinct response patterns of a run.
//
// Patterns stand in ascending key order (raw score, then the response string
// as a binary number with item 1 most significant; see MakePatternKey) and
// no two have equal keys. Their 1-based positions are the pattern numbers of
// every later table. The list owns its nodes.
//
// FindPattern and InsertPattern keep the contract of a binary search over
// positions: the search ends on a node and says whether the key sought is
// Equal to it, sorts just before it (Less) or just after it (Greater). The
// list is a balanced tree underneath, so reading n subjects costs
// O(n log n) comparisons, and positions are indexed once reading is over.
#ifndef PROX_PATTERNS_PATTERN_LIST_H_
#define PROX_PATTERNS_PATTERN_LIST_H_

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include "patterns/pattern_node.h"
#include "toolkit/text.h"

namespace prox {

class PatternList {
  // A key being looked up: its raw score, counted once, and its bits.
  struct Key {
    std::uint32_t score;
    const ResponseBits& bits;
  };
  // The key order: raw score, then the bits as a binary number, item 1 first.
  struct KeyOrder {
    using is_transparent = void;
    static Key Of(const Key& k) { return k; }
    static Key Of(const std::unique_ptr<PatternNode>& n) { return {n->RawScore, n->Responses}; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const Key x = Of(a), y = Of(b);
      return x.score != y.score ? x.score < y.score : x.bits < y.bits;
    }
  };
  using Tree = std::set<std::unique_ptr<PatternNode>, KeyOrder>;

 public:
  class const_iterator {
   public:
    explicit const_iterator(Tree::const_iterator it) : it_(it) {}
    const PatternNode& operator*() const { return **it_; }
    const PatternNode* operator->() const { return it_->get(); }
    const_iterator& operator++() { ++it_; return *this; }
    bool operator==(const const_iterator&) const = default;
   private:
    Tree::const_iterator it_;
  };

  PatternList() = default;
  PatternList(const PatternList&) = delete;
  PatternList& operator=(const PatternList&) = delete;

  std::size_t size() const { return tree_.size(); }
  bool empty() const { return tree_.empty(); }
  const_iterator begin() const { return const_iterator(tree_.begin()); }
  const_iterator end() const { return const_iterator(tree_.end()); }

  // The node at 1-based position k; nullptr for k = 0 or past the end.
  const PatternNode* Nth(std::size_t k) const;

  struct Probe {
    PatternNode* node;  // nullptr only when the list is empty
    CompareResult result;
  };
  Probe Find(const ResponseBits& bits) const;

  // Links a new node next to where Find stopped. REQUIRES: stop and r are
  // what Find returned for the node's bits, and r is not Equal.
  void Insert(std::unique_ptr<PatternNode> node, const Probe& where);

  // Destroys every node; the list is empty afterwards.
  void Clear();

 private:
  Tree tree_;
  mutable std::vector<const PatternNode*> index_;  // positions, built on demand
};

// The search of the pattern list for a response vector.
inline PatternList::Probe FindPattern(const ResponseBits& bits, const PatternList& list) {
  return list.Find(bits);
}

// Links a new pattern where FindPattern stopped.
inline void InsertPattern(PatternList& list, std::unique_ptr<PatternNode> node,
                          const PatternList::Probe& where) {
  list.Insert(std::move(node), where);
}

}  // namespace prox

#endif  // PROX_PATTERNS_PATTERN_LIST_H_

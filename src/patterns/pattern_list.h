// The list of the distinct response patterns of a run.
//
// Patterns are read in key order: by raw score, then by the response string
// as a binary number with item 1 most significant (see MakePatternKey), with
// no two equal keys. Their 1-based positions are the pattern numbers of
// every later table. The list owns its nodes.
//
// While the data are read, a pattern is found by its response vector in a
// hash table, and a new one is added at the end; the first look at the list
// in order (begin, Nth) puts it in key order. Reading n subjects therefore
// costs O(n) look-ups, and the order is settled once, by one sort of the
// distinct patterns.
#ifndef PROX_PATTERNS_PATTERN_LIST_H_
#define PROX_PATTERNS_PATTERN_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "patterns/pattern_node.h"

namespace prox {

class PatternList {
  using Nodes = std::vector<std::unique_ptr<PatternNode>>;

 public:
  class const_iterator {
   public:
    explicit const_iterator(Nodes::const_iterator it) : it_(it) {}
    const PatternNode& operator*() const { return **it_; }
    const PatternNode* operator->() const { return it_->get(); }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    Nodes::const_iterator it_;
  };

  PatternList() = default;
  PatternList(const PatternList&) = delete;
  PatternList& operator=(const PatternList&) = delete;

  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }

  // In key order.
  const_iterator begin() const;
  const_iterator end() const { return const_iterator(nodes_.end()); }

  // The node at 1-based position k in key order; nullptr for k = 0 or past
  // the end.
  const PatternNode* Nth(std::size_t k) const;

  // The pattern with this response vector; nullptr when there is none.
  PatternNode* Find(const ResponseBits& bits) const;

  // Adds a new pattern. REQUIRES: no pattern of the list has its vector.
  void Insert(std::unique_ptr<PatternNode> node);

  // Destroys every node; the list is empty afterwards.
  void Clear();

 private:
  static std::uint64_t Hash(const ResponseBits& bits);
  void Grow();
  void SortIfNeeded() const;

  mutable Nodes nodes_;
  mutable bool sorted_ = true;
  // Open addressing with linear probing: a node or nullptr, never more than
  // half full; the size is a power of two.
  std::vector<PatternNode*> slots_;
};

// The pattern of the list with the subject's response vector, if any.
inline PatternNode* FindPattern(const ResponseBits& bits, const PatternList& list) {
  return list.Find(bits);
}

// Adds a subject's new pattern to the list.
inline void InsertPattern(PatternList& list, std::unique_ptr<PatternNode> node) {
  list.Insert(std::move(node));
}

}  // namespace prox

#endif  // PROX_PATTERNS_PATTERN_LIST_H_

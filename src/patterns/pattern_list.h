// The list of the distinct response patterns of a run.
//
// Patterns are read in key order: by raw score, then by the response string
// as a binary number with item 1 most significant (see MakePatternKey), with
// no two equal keys. Their 1-based positions are the pattern numbers of
// every later table.
//
// While the data are read, a pattern is found by its response vector in a
// hash table, and a new one is added at the end; the first look at the list
// in order (begin, Nth) puts it in key order. Reading n subjects therefore
// costs O(n) look-ups, and the order is settled once, by one sort of the
// distinct patterns. The nodes are held by value, side by side in key order
// once sorted, since every later step walks them in that order.
#ifndef PROX_PATTERNS_PATTERN_LIST_H_
#define PROX_PATTERNS_PATTERN_LIST_H_

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <mutex>
#include <vector>

#include "patterns/pattern_node.h"

namespace prox {

class PatternList {
 public:
  using const_iterator = std::vector<PatternNode>::const_iterator;

  PatternList() = default;
  PatternList(const PatternList&) = delete;
  PatternList& operator=(const PatternList&) = delete;

  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }

  // In key order.
  const_iterator begin() const;
  const_iterator end() const { return nodes_.end(); }

  // The node at 1-based position k in key order; nullptr for k = 0 or past
  // the end.
  const PatternNode* Nth(std::size_t k) const;

  // The pattern with this response vector; nullptr when there is none. The
  // pointer is good until the next Insert.
  PatternNode* Find(const ResponseBits& bits);

  // Makes room for n patterns, so that adding them moves nothing.
  void Reserve(std::size_t n);

  // Adds a new pattern. REQUIRES: no pattern of the list has its vector.
  void Insert(PatternNode node);

  // Puts the list in key order now, as the first read in order would.
  void SortNow() const;

  // Destroys every node; the list is empty afterwards.
  void Clear();

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};

  static std::uint64_t Hash(const ResponseBits& bits);
  void Index(std::uint32_t position);
  void Rehash(std::size_t slot_count);
  void IndexIfNeeded();

  mutable std::vector<PatternNode> nodes_;
  // Whether nodes_ is in key order. Reads in order may come from several
  // threads at once; the first of them sorts, under the lock, and the
  // others wait for it.
  mutable std::atomic<bool> sorted_ = true;
  mutable std::mutex sorting_;
  // Open addressing with linear probing, never more than half full, the
  // size a power of two. A slot is kEmpty or holds the high half of the
  // pattern's hash (high 32 bits) and its position in nodes_ (low 32 bits),
  // so that a probe looks at a node only when the hashes agree. A sort
  // moves the nodes, and the table is built again at the next look-up.
  mutable std::vector<std::uint64_t> slots_;
  mutable bool indexed_ = true;
};

// The pattern of the list with the subject's response vector, if any.
inline PatternNode* FindPattern(const ResponseBits& bits, PatternList& list) {
  return list.Find(bits);
}

// Adds a subject's new pattern to the list.
inline void InsertPattern(PatternList& list, PatternNode node) { list.Insert(std::move(node)); }

}  // namespace prox

#endif  // PROX_PATTERNS_PATTERN_LIST_H_

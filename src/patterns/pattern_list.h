// The list of the distinct response patterns of a run, built in two phases.
//
// While the data are read, a PatternListBuilder takes one subject at a time
// and finds the subject's pattern by its response vector in a hash table,
// or adds a new one at the end: O(1) per subject. Finish() then puts the
// patterns in key order, once, and hands them over as a PatternList, which
// never changes again.
//
// Key order: by raw score, then by the response string read as a binary
// number with item 1 most significant, with no two equal vectors. The
// 1-based positions in that order are the pattern numbers of every later
// table.
#ifndef PROX_PATTERNS_PATTERN_LIST_H_
#define PROX_PATTERNS_PATTERN_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "patterns/pattern_node.h"

namespace prox {

// The patterns in key order; immutable. Movable, not copyable (a run's list
// may hold a million nodes).
class PatternList {
 public:
  using const_iterator = std::vector<PatternNode>::const_iterator;

  PatternList() = default;
  PatternList(PatternList&&) noexcept = default;
  PatternList& operator=(PatternList&&) noexcept = default;
  PatternList(const PatternList&) = delete;
  PatternList& operator=(const PatternList&) = delete;

  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }
  const_iterator begin() const { return nodes_.begin(); }
  const_iterator end() const { return nodes_.end(); }

  // The node at 1-based position k; nullptr for k = 0 or past the end.
  const PatternNode* Nth(std::size_t k) const {
    return k == 0 || k > nodes_.size() ? nullptr : &nodes_[k - 1];
  }

 private:
  friend class PatternListBuilder;
  explicit PatternList(std::vector<PatternNode> nodes) : nodes_(std::move(nodes)) {}

  std::vector<PatternNode> nodes_;
};

class PatternListBuilder {
 public:
  // Room for `subjects` patterns, so that adding them moves nothing.
  explicit PatternListBuilder(std::size_t subjects = 0);

  // Records `n` subjects who gave the vector `bits`, the first of them with
  // the code text: on the pattern with this vector when there is one
  // (AddSubject), as a new pattern otherwise. All vectors of one builder
  // have the same max. Returns the pattern's number in the order first seen
  // (0 for the first pattern added).
  std::uint32_t Add(const ResponseBits& bits, std::string_view code, std::uint32_t n = 1);

  // Records every subject of `later`, read after all of this builder's, as
  // Add would have one by one: its patterns in their order first seen, each
  // new one at the end, each known one with later's codes after its own.
  // Returns the number here of each of later's patterns, by its number
  // there; later is left empty.
  std::vector<std::uint32_t> Merge(PatternListBuilder&& later);

  std::size_t size() const { return nodes_.size(); }

  // The patterns in key order; the builder is left empty. With `positions`,
  // also the key-order position (1-based) of every pattern, by its number in
  // the order first seen.
  PatternList Finish(std::vector<std::uint32_t>* positions = nullptr);

 private:
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};

  // The position in nodes_ of the pattern with these bits, or kNone.
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  std::uint32_t Find(const ResponseBits& bits, std::uint64_t hash) const;
  // Puts the node at the end, and in the table.
  std::uint32_t Append(PatternNode&& node);
  void Index(std::uint32_t position);
  void Rehash(std::size_t slot_count);

  std::vector<PatternNode> nodes_;  // in the order first seen
  // Open addressing with linear probing, never more than half full, the
  // size a power of two. A slot is kEmpty or holds the high half of the
  // pattern's hash (high 32 bits) and its position in nodes_ (low 32 bits),
  // so that a probe looks at a node only when the hashes agree.
  std::vector<std::uint64_t> slots_;
};

}  // namespace prox

#endif  // PROX_PATTERNS_PATTERN_LIST_H_

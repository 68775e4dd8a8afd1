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
//
// Storage: the bits of all patterns lie in one array, a fixed number of
// words per pattern, and the subject codes in another, so that a pattern
// costs its words, its frequency and where its codes end (4 bytes each),
// and each code 4 bytes; nothing is an object of its own. The builder holds
// the words, the frequency and the first code of every pattern, the later
// codes with their patterns' numbers (8 bytes each), and its hash table (8
// bytes a slot, at most half full). Nothing is allocated for subjects or
// patterns that are not added.
#ifndef PROX_PATTERNS_PATTERN_LIST_H_
#define PROX_PATTERNS_PATTERN_LIST_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/uninitialized_vector.h"
#include "patterns/pattern_node.h"

namespace prox {

class Workers;

// The patterns in key order; immutable. Movable, not copyable (a run's list
// may hold millions of patterns). Its nodes are views into it.
class PatternList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = PatternNode;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = PatternNode;

    const_iterator() = default;
    PatternNode operator*() const { return list_->At(index_, score_); }
    const_iterator& operator++() {
      ++index_;
      score_ = list_->ScoreFrom(index_, score_);
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const {
      return list_ == other.list_ && index_ == other.index_;
    }

   private:
    friend class PatternList;
    const_iterator(const PatternList* list, std::size_t index)
        : list_(list), index_(index), score_(list->ScoreFrom(index, 0)) {}
    const PatternList* list_ = nullptr;
    std::size_t index_ = 0;
    std::uint32_t score_ = 0;  // the raw score of the pattern at index_
  };

  PatternList() = default;
  PatternList(PatternList&&) noexcept = default;
  PatternList& operator=(PatternList&&) noexcept = default;
  PatternList(const PatternList&) = delete;
  PatternList& operator=(const PatternList&) = delete;

  std::size_t size() const { return frequency_.size(); }
  bool empty() const { return frequency_.empty(); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  // The iterator at 0-based index i (end() for i = size()).
  // REQUIRES: i <= size().
  const_iterator IteratorAt(std::size_t i) const { return {this, i}; }

  // The node at 1-based position k; nullopt for k = 0 or past the end.
  std::optional<PatternNode> Nth(std::size_t k) const {
    if (k == 0 || k > size()) return std::nullopt;
    const auto r = std::upper_bound(score_end_.begin(), score_end_.end(), k - 1);
    return At(k - 1, static_cast<std::uint32_t>(r - score_end_.begin()));
  }

 private:
  friend class PatternListBuilder;

  // The node at 0-based index i, of raw score r. REQUIRES: i < size().
  PatternNode At(std::size_t i, std::uint32_t r) const {
    const std::uint32_t first = i == 0 ? 0 : code_end_[i - 1];
    return PatternNode(BitView(&bits_[i * words_], max_),
                       {codes_.data() + first, code_end_[i] - first}, frequency_[i], r);
  }
  // The raw score of the pattern at index i, looked for from score r on
  // (the scores grow along the list); past the end, the last score.
  std::uint32_t ScoreFrom(std::size_t i, std::uint32_t r) const {
    while (r + 1 < score_end_.size() && score_end_[r] <= i) ++r;
    return r;
  }

  std::size_t max_ = 0;    // the highest bit of every pattern
  std::size_t words_ = 0;  // BitView::WordsFor(max_) per pattern
  UninitializedVector<std::uint64_t> bits_;
  UninitializedVector<std::uint32_t> frequency_;
  // The codes of the pattern at index i are codes_[code_end_[i - 1] ..
  // code_end_[i]) (from 0 for i = 0).
  UninitializedVector<std::uint32_t> code_end_;
  UninitializedVector<std::int32_t> codes_;
  // The patterns of raw score r are at indexes score_end_[r - 1] ..
  // score_end_[r] (from 0 for r = 0), r = 0..max_.
  std::vector<std::size_t> score_end_;
};

class PatternListBuilder {
 public:
  // With room for `subjects` subjects, and as many patterns of `item_count`
  // items, so that adding them moves nothing: a hint, which may be more
  // than will come (the room for patterns is only taken as it is used; the
  // hash table, 16 bytes a pattern hinted at, is taken at once) and is
  // dropped when there is no room for it.
  explicit PatternListBuilder(std::size_t subjects = 0, std::size_t item_count = 0);

  // Records `n` subjects who gave the vector `bits`, the first of them with
  // the code: on the pattern with this vector when there is one, as a new
  // pattern otherwise. All vectors of one builder have the same max.
  // Returns the pattern's number in the order first seen (0 for the first
  // pattern added).
  std::uint32_t Add(const ResponseBits& bits, std::int32_t code, std::uint32_t n = 1);

  // The builders of consecutive stretches of the subjects, in file order,
  // as one: their patterns one after the other, numbered on from the first
  // part's, so that a vector may stand once in each part; Finish joins
  // those into one pattern, its frequencies added and its codes in file
  // order. Nothing is looked up: only Finish may follow. Returns the number
  // here of each part's first pattern; the parts are left empty.
  // REQUIRES: the parts' vectors have the same max, or a part is empty.
  static PatternListBuilder Concatenate(Workers& workers, std::vector<PatternListBuilder>& parts,
                                        std::vector<std::uint32_t>* first_numbers);

  std::size_t size() const { return frequency_.size(); }

  // Frees the hash table of a builder that takes no more subjects: only
  // Concatenate or Finish may follow.
  void DropIndex() {
    slots_.reset();
    slot_count_ = 0;
  }

  // The patterns in key order; the builder is left empty. With `positions`,
  // also the key-order position (1-based) of every pattern, by its number
  // here (in the order first seen, or as Concatenate numbered it).
  // The work is shared out on `workers`.
  PatternList Finish(Workers& workers, std::vector<std::uint32_t>* positions = nullptr);

 private:
  struct FreeSlots {
    void operator()(std::uint64_t* slots) const { delete[] slots; }
  };

  // A code after the first of its pattern, and the pattern's number.
  struct Coded {
    std::uint32_t pattern;
    std::int32_t code;
  };

  BitView Bits(std::size_t number) const { return BitView(&bits_[number * words_], max_); }
  // The number of the pattern with these bits, and whether it is new (made
  // with the code given, or none); n is added to its frequency.
  std::pair<std::uint32_t, bool> Record(BitView bits, std::uint32_t n, std::int32_t code);
  void Index(std::uint32_t number);
  // For Finish, which puts the patterns in key order in `order` (by raw
  // score, then by bits, equal ones by number), with `score_end` as in
  // PatternList, each in parallel. A pattern's key begins with its head
  // and number.
  struct SortEntry;
  using SortOrder = UninitializedVector<SortEntry>;
  bool KeyLess(const SortEntry& a, const SortEntry& b) const;  // within one score
  // The patterns laid out by raw score, in number order within a score.
  void OrderByScore(Workers& workers, SortOrder& order, std::vector<std::size_t>& score_end) const;
  // Each score's patterns sorted, `ranges` holding the ends of the ranges of
  // scores sorted at once (PatternList::score_end_'s form, by score).
  void SortScores(Workers& workers, SortOrder& order, const std::vector<std::size_t>& score_end,
                  const std::vector<std::size_t>& ranges) const;
  // Joins each run of equal vectors of `order` (in key order, so within a
  // range of scores) into its first entry, its frequency the run's and the
  // others' codes its later codes in file order; `order` and the score ends
  // keep the first entries. Returns, by number, the first of its run.
  UninitializedVector<std::uint32_t> JoinEqual(Workers& workers, SortOrder& order,
                                               std::vector<std::size_t>& score_end,
                                               const std::vector<std::size_t>& ranges);
  // For JoinEqual: the kept[i] entries at first[i] of each range, i in
  // turn, moved together to the front of `order`, which keeps just them.
  static void MoveTogether(Workers& workers, SortOrder& order,
                           const std::vector<std::size_t>& first,
                           const std::vector<std::size_t>& kept);
  // The later codes after JoinEqual: part by part, the first codes of the
  // entries joined, then the part's later codes, of the first of its run.
  void JoinCodes(Workers& workers, const UninitializedVector<std::uint32_t>& joined);
  // By number, the index in `order` of every pattern, or of the first of
  // its run for one joined (`joined` as JoinEqual gives it, or empty).
  UninitializedVector<std::uint32_t> Positions(
      Workers& workers, const SortOrder& order,
      const UninitializedVector<std::uint32_t>& joined) const;
  // The index in `order` of pattern `number`, which is kept there.
  std::uint32_t Find(const SortOrder& order, const std::vector<std::size_t>& score_end,
                     std::uint32_t number) const;
  // The codes of every pattern in `list`, in the order of `order`: its first,
  // then its later ones in the order added, their patterns given by index in
  // `order`.
  void LayOutCodes(Workers& workers, const SortOrder& order, PatternList& list);
  // A table of slot_count empty slots (a power of two) in place of the one
  // there is, with every pattern in it; raises std::bad_alloc when there is
  // no room for it.
  void Rehash(std::size_t slot_count);

  std::size_t max_ = 0;
  std::size_t words_ = 0;  // 0 until the item count or the first vector fixes max_
  // In the order first seen: words_ words of bits, the frequency and the
  // first code of every pattern.
  UninitializedVector<std::uint64_t> bits_;
  UninitializedVector<std::uint32_t> frequency_;
  UninitializedVector<std::int32_t> first_code_;
  UninitializedVector<Coded> later_codes_;  // in the order added
  // Where each concatenated part's patterns and later codes begin; empty for
  // a builder that was never concatenated (one part, no equal vectors).
  struct Part {
    std::size_t first_pattern, first_later_code;
  };
  std::vector<Part> parts_;
  // Open addressing with linear probing, never more than half full, the
  // size a power of two. A slot is 0 (empty) or holds the high half of the
  // pattern's hash (high 32 bits) and its number + 1 (low 32 bits), so that
  // a probe looks at a pattern's bits only when the hashes agree. The table
  // is made as large as the subjects hinted at can need, and written whole
  // when it is made (pattern_list.cpp, NewSlots).
  std::unique_ptr<std::uint64_t[], FreeSlots> slots_;
  std::size_t slot_count_ = 0;
};

}  // namespace prox

#endif  // PROX_PATTERNS_PATTERN_LIST_H_

#include "patterns/pattern_list.h"

#include <algorithm>
#include <new>

#include "base/parallel.h"

namespace prox {
namespace {

// What sorting one score's patterns needs of each: the head of its bits
// (bits 0..63, which decide most comparisons) and its number.
struct SortEntry {
  std::uint64_t head;
  std::uint32_t number;
};

// Gathers into `to` the `width` elements of `from` at entry.number * width
// for every entry in turn, on several threads, and releases `from`.
template <class T>
void Gather(std::vector<T>& from, const std::vector<SortEntry>& order, std::size_t width,
            std::vector<T>& to) {
  to.resize(order.size() * width);
  ParallelFor(order.size(), 4 * width * order.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(order[k].number * width), width,
                  to.begin() + static_cast<std::ptrdiff_t>(k * width));
    }
  });
  std::vector<T>().swap(from);
}

template <class T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

// A table of `count` empty slots, or nullptr when there is no room. The
// slots are written here rather than taken as zeroed pages: a probe reads a
// slot before it writes one, and a page read first is mapped to the
// system's shared zero page, so that its first write faults a second time
// and makes every core that runs one of the process's threads drop the old
// mapping. With the readers' tables filled on several threads at once,
// that cost grew with the threads.
std::uint64_t* NewSlots(std::size_t count) {
  auto* slots = new (std::nothrow) std::uint64_t[count];
  if (slots != nullptr) std::fill_n(slots, count, 0);
  return slots;
}

}  // namespace

PatternListBuilder::PatternListBuilder(std::size_t subjects, std::size_t item_count) {
  if (item_count > 0) {
    max_ = item_count;
    words_ = BitView::WordsFor(item_count);
  }
  // No more distinct vectors than there are.
  const std::size_t patterns = item_count > 0 && item_count < 40
                                   ? std::min(subjects, std::size_t{1} << item_count)
                                   : subjects;
  std::size_t slots = 64;
  while (slots < 2 * patterns) slots *= 2;
  try {
    frequency_.reserve(patterns);
    first_code_.reserve(patterns);
    bits_.reserve(patterns * words_);
    Rehash(slots);
  } catch (const std::bad_alloc&) {
    // The room comes as it is used.
    if (slot_count_ == 0) Rehash(64);
  }
}

std::uint32_t PatternListBuilder::Add(const ResponseBits& bits, std::int32_t code,
                                      std::uint32_t n) {
  const auto [number, made] = Record(bits, n, code);
  if (!made) later_codes_.push_back({number, code});
  return number;
}

std::pair<std::uint32_t, bool> PatternListBuilder::Record(BitView bits, std::uint32_t n,
                                                          std::int32_t code) {
  if (words_ == 0) {
    max_ = bits.max();
    words_ = BitView::WordsFor(max_);
  }
  const std::size_t mask = slot_count_ - 1;
  const std::uint64_t hash = bits.Hash();
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) break;
    const auto number = static_cast<std::uint32_t>((slot & 0xFFFFFFFF) - 1);
    if (slot >> 32 == hash >> 32 && Bits(number) == bits) {
      frequency_[number] += n;
      return {number, false};
    }
  }
  const auto number = static_cast<std::uint32_t>(frequency_.size());
  const std::span<const std::uint64_t> words = bits.words();
  bits_.insert(bits_.end(), words.begin(), words.end());
  frequency_.push_back(n);
  first_code_.push_back(code);
  if (frequency_.size() * 2 > slot_count_) {
    Rehash(slot_count_ * 2);
  } else {
    Index(number);
  }
  return {number, true};
}

PatternListBuilder PatternListBuilder::Concatenate(std::vector<PatternListBuilder>& parts,
                                                   std::vector<std::uint32_t>* first_numbers) {
  PatternListBuilder all;
  std::size_t patterns = 0, later = 0;
  for (const PatternListBuilder& part : parts) {
    patterns += part.size();
    later += part.later_codes_.size();
    if (all.words_ == 0) {
      all.max_ = part.max_;
      all.words_ = part.words_;
    }
  }
  all.bits_.reserve(patterns * all.words_);
  all.frequency_.reserve(patterns);
  all.first_code_.reserve(patterns);
  all.later_codes_.reserve(later);
  first_numbers->clear();
  for (PatternListBuilder& part : parts) {
    const auto base = static_cast<std::uint32_t>(all.size());
    first_numbers->push_back(base);
    all.parts_.push_back({all.size(), all.later_codes_.size()});
    all.bits_.insert(all.bits_.end(), part.bits_.begin(), part.bits_.end());
    all.frequency_.insert(all.frequency_.end(), part.frequency_.begin(), part.frequency_.end());
    all.first_code_.insert(all.first_code_.end(), part.first_code_.begin(), part.first_code_.end());
    for (const Coded& c : part.later_codes_) all.later_codes_.push_back({c.pattern + base, c.code});
    part = PatternListBuilder();
  }
  return all;
}

void PatternListBuilder::Index(std::uint32_t number) {
  const std::size_t mask = slot_count_ - 1;
  const std::uint64_t hash = Bits(number).Hash();
  std::size_t i = hash & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = (hash >> 32 << 32) | (std::uint64_t{number} + 1);
}

void PatternListBuilder::Rehash(std::size_t slot_count) {
  slots_.reset();
  slot_count_ = 0;
  slots_.reset(NewSlots(slot_count));
  if (!slots_) throw std::bad_alloc();
  slot_count_ = slot_count;
  for (std::size_t k = 0; k < frequency_.size(); ++k) Index(static_cast<std::uint32_t>(k));
}

template <class Entry>
std::vector<std::uint32_t> PatternListBuilder::JoinEqual(std::vector<Entry>& order,
                                                         std::vector<std::size_t>& score_end) {
  const std::size_t n = frequency_.size();
  std::vector<std::uint32_t> joined(n);
  std::size_t kept = 0;
  // Equal vectors have equal scores, so a run never crosses a score's end.
  for (std::size_t r = 0, k = 0; r < score_end.size(); ++r) {
    for (; k < score_end[r]; ++k) {
      const std::uint32_t e = order[k].number;
      if (kept > 0 && order[kept - 1].head == order[k].head &&
          Bits(order[kept - 1].number) == Bits(e)) {
        const std::uint32_t first = order[kept - 1].number;
        joined[e] = first;
        frequency_[first] += frequency_[e];
      } else {
        joined[e] = e;
        order[kept++] = order[k];
      }
    }
    score_end[r] = kept;
  }
  order.resize(kept);
  // The codes of a joined entry follow those of the entries before it: part
  // by part, its first code, then the later ones of the part.
  std::vector<Coded> codes;
  codes.reserve(later_codes_.size() + (n - kept));
  for (std::size_t p = 0; p < parts_.size(); ++p) {
    const std::size_t last_pattern = p + 1 < parts_.size() ? parts_[p + 1].first_pattern : n;
    const std::size_t last_code =
        p + 1 < parts_.size() ? parts_[p + 1].first_later_code : later_codes_.size();
    for (std::size_t e = parts_[p].first_pattern; e < last_pattern; ++e) {
      if (joined[e] != e) codes.push_back({joined[e], first_code_[e]});
    }
    for (std::size_t c = parts_[p].first_later_code; c < last_code; ++c) {
      codes.push_back({joined[later_codes_[c].pattern], later_codes_[c].code});
    }
  }
  later_codes_ = std::move(codes);
  return joined;
}

PatternList PatternListBuilder::Finish(std::vector<std::uint32_t>* positions) {
  slots_.reset();
  slot_count_ = 0;
  const std::size_t n = frequency_.size();
  PatternList list;
  list.max_ = max_;
  list.words_ = words_;
  // The raw score comes first in the order: count the patterns of each
  // score and lay them out score by score (a counting sort), then sort each
  // score's patterns by their bits, the scores in parallel, on compact keys
  // (the head of the bits, ties broken on the whole bits, which only
  // vectors alike in items 1..63 need).
  list.score_end_.assign(n > 0 ? max_ + 1 : 0, 0);
  std::vector<SortEntry> order(n);
  {
    std::vector<std::uint32_t> score(n);
    for (std::size_t k = 0; k < n; ++k) ++list.score_end_[score[k] = Bits(k).BitsCount()];
    for (std::size_t r = 1; r < list.score_end_.size(); ++r) {
      list.score_end_[r] += list.score_end_[r - 1];
    }
    std::vector<std::size_t> next(list.score_end_.size(), 0);
    std::copy(list.score_end_.begin(), list.score_end_.end() - (n > 0), next.begin() + (n > 0));
    for (std::size_t k = 0; k < n; ++k) {
      order[next[score[k]]++] = {Bits(k).Head(), static_cast<std::uint32_t>(k)};
    }
  }
  // About a score of comparisons per entry sorted.
  ParallelFor(list.score_end_.size(), 20 * n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t r = begin; r < end; ++r) {
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(r == 0 ? 0 : list.score_end_[r - 1]),
                order.begin() + static_cast<std::ptrdiff_t>(list.score_end_[r]),
                [this](const SortEntry& a, const SortEntry& b) {
                  if (a.head != b.head) return a.head < b.head;
                  const std::strong_ordering bits = Bits(a.number) <=> Bits(b.number);
                  return bits != 0 ? bits < 0 : a.number < b.number;
                });
    }
  });
  // Concatenated parts can hold one vector each: the sort put its entries
  // side by side in part order, and each such run becomes its first entry.
  std::vector<std::uint32_t> joined;  // by number: the first of its run
  if (parts_.size() > 1) joined = JoinEqual(order, list.score_end_);
  std::vector<std::uint32_t> position(n);
  ParallelFor(order.size(), 2 * n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      position[order[k].number] = static_cast<std::uint32_t>(k);
    }
  });
  if (!joined.empty()) {
    for (std::size_t e = 0; e < n; ++e) position[e] = position[joined[e]];
  }
  Gather(bits_, order, words_, list.bits_);
  Gather(frequency_, order, 1, list.frequency_);
  std::vector<std::int32_t> first;
  Gather(first_code_, order, 1, first);
  // Every pattern's codes: its first, then its later ones in the order
  // added; `place` has first the number of later codes of each pattern,
  // then where its next one goes.
  const std::size_t distinct = order.size();
  std::vector<std::uint32_t> place(distinct, 0);
  if (!later_codes_.empty()) {
    std::vector<std::uint32_t> later(n, 0);
    for (const Coded& c : later_codes_) ++later[c.pattern];
    Gather(later, order, 1, place);
  }
  Release(order);
  list.code_end_.resize(distinct);
  list.codes_.resize(distinct + later_codes_.size());
  std::uint32_t end = 0;
  for (std::size_t k = 0; k < distinct; ++k) {
    const std::uint32_t begin = end;
    end += 1 + place[k];
    list.code_end_[k] = end;
    list.codes_[begin] = first[k];
    place[k] = begin + 1;
  }
  for (const Coded& c : later_codes_) list.codes_[place[position[c.pattern]]++] = c.code;
  Release(later_codes_);
  if (positions != nullptr) {
    for (std::uint32_t& p : position) ++p;
    *positions = std::move(position);
  }
  *this = PatternListBuilder();
  return list;
}

}  // namespace prox

#include "patterns/pattern_list.h"

#include <algorithm>
#include <new>

#include "base/parallel.h"

namespace prox {
namespace {

constexpr std::size_t kAhead = 16;

// Gathers into `to` the `width` elements of `from` at entry.number * width
// for every entry in turn, on several threads, and releases `from`.
template <class T, class Order>
void Gather(Workers& workers, UninitializedVector<T>& from, const Order& order, std::size_t width,
            UninitializedVector<T>& to) {
  to.resize(order.size() * width);
  workers.For(order.size(), 4 * width * order.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      if (k + kAhead < end) __builtin_prefetch(&from[order[k + kAhead].number * width]);
      std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(order[k].number * width), width,
                  to.begin() + static_cast<std::ptrdiff_t>(k * width));
    }
  });
  UninitializedVector<T>().swap(from);
}

// Range t of `shares` even ranges of [0, count): [Cut(t), Cut(t + 1)).
std::size_t Cut(std::size_t count, std::size_t shares, std::size_t t) { return count * t / shares; }

// At most `shares` ranges of scores with about as many entries each as
// whole scores allow: the end (one past its last score) of each, the last
// one score_end.size(); none for no scores.
std::vector<std::size_t> BalancedScoreRanges(const std::vector<std::size_t>& score_end,
                                             std::size_t shares) {
  std::vector<std::size_t> ends;
  if (score_end.empty()) return ends;
  const std::size_t n = score_end.back();
  std::size_t r = 0;
  for (std::size_t t = 1; t < shares; ++t) {
    while (r + 1 < score_end.size() && score_end[r] < Cut(n, shares, t)) ++r;
    if (ends.empty() || ends.back() < r + 1) ends.push_back(r + 1);
  }
  if (ends.empty() || ends.back() < score_end.size()) ends.push_back(score_end.size());
  return ends;
}

template <class Vector>
void Release(Vector& v) {
  Vector().swap(v);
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

PatternListBuilder PatternListBuilder::Concatenate(Workers& workers,
                                                   std::vector<PatternListBuilder>& parts,
                                                   std::vector<std::uint32_t>* first_numbers) {
  PatternListBuilder all;
  std::size_t patterns = 0, later = 0;
  first_numbers->clear();
  for (const PatternListBuilder& part : parts) {
    first_numbers->push_back(static_cast<std::uint32_t>(patterns));
    all.parts_.push_back({patterns, later});
    patterns += part.size();
    later += part.later_codes_.size();
    if (all.words_ == 0) {
      all.max_ = part.max_;
      all.words_ = part.words_;
    }
  }
  // Each part copied to its place, the parts in parallel.
  all.bits_.resize(patterns * all.words_);
  all.frequency_.resize(patterns);
  all.first_code_.resize(patterns);
  all.later_codes_.resize(later);
  const std::size_t bytes = patterns * (8 * all.words_ + 8) + 8 * later;
  workers.For(parts.size(), bytes, [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      PatternListBuilder& part = parts[p];
      const Part at = all.parts_[p];
      const auto base = static_cast<std::uint32_t>(at.first_pattern);
      std::copy(part.bits_.begin(), part.bits_.end(),
                all.bits_.begin() + static_cast<std::ptrdiff_t>(at.first_pattern * all.words_));
      std::copy(part.frequency_.begin(), part.frequency_.end(),
                all.frequency_.begin() + static_cast<std::ptrdiff_t>(at.first_pattern));
      std::copy(part.first_code_.begin(), part.first_code_.end(),
                all.first_code_.begin() + static_cast<std::ptrdiff_t>(at.first_pattern));
      std::transform(part.later_codes_.begin(), part.later_codes_.end(),
                     all.later_codes_.begin() + static_cast<std::ptrdiff_t>(at.first_later_code),
                     [base](const Coded& c) {
                       return Coded{c.pattern + base, c.code};
                     });
      part = PatternListBuilder();
    }
  });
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
  DropIndex();  // the old table first, so that both are never held at once
  slots_.reset(NewSlots(slot_count));
  if (!slots_) throw std::bad_alloc();
  slot_count_ = slot_count;
  for (std::size_t k = 0; k < frequency_.size(); ++k) Index(static_cast<std::uint32_t>(k));
}

struct PatternListBuilder::SortEntry {
  std::uint64_t head;  // bits 0..63, which decide most comparisons
  std::uint32_t number;
  std::uint32_t frequency;  // kept here, where JoinEqual adds to it
};

bool PatternListBuilder::KeyLess(const SortEntry& a, const SortEntry& b) const {
  if (a.head != b.head) return a.head < b.head;
  const std::strong_ordering bits = Bits(a.number) <=> Bits(b.number);
  return bits != 0 ? bits < 0 : a.number < b.number;
}

void PatternListBuilder::OrderByScore(Workers& workers, SortOrder& order,
                                      std::vector<std::size_t>& score_end) const {
  // A counting sort on several threads: each range of numbers counts its
  // patterns of each score, and puts them, in number order, after those of
  // the ranges before it.
  const std::size_t n = frequency_.size(), scores = score_end.size();
  const std::size_t ranges = workers.Shares(n, 16 * n);
  std::vector<std::size_t> next(ranges * scores, 0);  // next[t * scores + r]
  auto each_range = [&](auto step) {
    workers.For(ranges, 16 * n, [&](std::size_t begin, std::size_t end) {
      for (std::size_t t = begin; t < end; ++t) {
        std::vector<std::size_t> row(next.begin() + static_cast<std::ptrdiff_t>(t * scores),
                                     next.begin() + static_cast<std::ptrdiff_t>((t + 1) * scores));
        for (std::size_t k = Cut(n, ranges, t); k < Cut(n, ranges, t + 1); ++k) step(row, k);
        std::copy(row.begin(), row.end(), next.begin() + static_cast<std::ptrdiff_t>(t * scores));
      }
    });
  };
  each_range([&](std::vector<std::size_t>& row, std::size_t k) { ++row[Bits(k).BitsCount()]; });
  std::size_t placed = 0;
  for (std::size_t r = 0; r < scores; ++r) {
    for (std::size_t t = 0; t < ranges; ++t) {
      const std::size_t count = next[t * scores + r];
      next[t * scores + r] = placed;
      placed += count;
    }
    score_end[r] = placed;
  }
  order.resize(n);
  each_range([&](std::vector<std::size_t>& row, std::size_t k) {
    order[row[Bits(k).BitsCount()]++] = {Bits(k).Head(), static_cast<std::uint32_t>(k),
                                         frequency_[k]};
  });
}

void PatternListBuilder::SortScores(Workers& workers, SortOrder& order,
                                    const std::vector<std::size_t>& score_end,
                                    const std::vector<std::size_t>& ranges) const {
  // About a score of comparisons per entry sorted; compact keys, ties
  // broken on the whole bits, which only vectors alike in items 1..63 need.
  workers.For(ranges.size(), 20 * order.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t r = begin == 0 ? 0 : ranges[begin - 1]; r < ranges[end - 1]; ++r) {
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(r == 0 ? 0 : score_end[r - 1]),
                order.begin() + static_cast<std::ptrdiff_t>(score_end[r]),
                [this](const SortEntry& a, const SortEntry& b) { return KeyLess(a, b); });
    }
  });
}

UninitializedVector<std::uint32_t> PatternListBuilder::JoinEqual(
    Workers& workers, SortOrder& order, std::vector<std::size_t>& score_end,
    const std::vector<std::size_t>& ranges) {
  const std::size_t n = frequency_.size();
  UninitializedVector<std::uint32_t> joined(n);
  workers.For(n, n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t e = begin; e < end; ++e) joined[e] = static_cast<std::uint32_t>(e);
  });
  // Each range of scores joins its runs to the front of its entries (equal
  // vectors have equal scores, so a run never crosses a score's end); then
  // the ranges' entries kept are moved together.
  std::vector<std::size_t> first(ranges.size()), kept(ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    first[i] = i == 0 ? 0 : score_end[ranges[i - 1] - 1];
  }
  workers.For(ranges.size(), 4 * n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      std::size_t k = first[i], out = first[i];
      for (std::size_t r = i == 0 ? 0 : ranges[i - 1]; r < ranges[i]; ++r) {
        for (; k < score_end[r]; ++k) {
          const std::uint32_t e = order[k].number;
          if (out > first[i] && order[out - 1].head == order[k].head &&
              Bits(order[out - 1].number) == Bits(e)) {
            joined[e] = order[out - 1].number;
            order[out - 1].frequency += order[k].frequency;
          } else {
            if (out != k) order[out] = order[k];
            ++out;
          }
        }
        score_end[r] = out;
      }
      kept[i] = out - first[i];
    }
  });
  std::size_t to = 0;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const std::size_t shift = first[i] - to;
    for (std::size_t r = i == 0 ? 0 : ranges[i - 1]; r < ranges[i]; ++r) score_end[r] -= shift;
    to += kept[i];
  }
  MoveTogether(workers, order, first, kept);
  JoinCodes(workers, joined);
  return joined;
}

void PatternListBuilder::MoveTogether(Workers& workers, SortOrder& order,
                                      const std::vector<std::size_t>& first,
                                      const std::vector<std::size_t>& kept) {
  // In parallel, range by range: the entries that go before the range's
  // own place are put aside and the others moved back within it; then,
  // once every range's own entries are in place, those put aside.
  const std::size_t ranges = first.size();
  std::vector<std::size_t> to(ranges + 1, 0), aside(ranges + 1, 0);
  for (std::size_t i = 0; i < ranges; ++i) {
    to[i + 1] = to[i] + kept[i];
    aside[i + 1] = aside[i] + std::min(first[i] - to[i], kept[i]);
  }
  if (ranges == 0 || to[ranges - 1] == first.back()) {  // the entries are in place
    order.resize(to[ranges]);
    return;
  }
  SortOrder put_aside(aside[ranges]);
  const auto at = [&order](std::size_t k) {
    return order.begin() + static_cast<std::ptrdiff_t>(k);
  };
  workers.For(ranges, 4 * to[ranges], [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const std::size_t before = aside[i + 1] - aside[i];
      std::copy_n(at(first[i]), before, put_aside.begin() + static_cast<std::ptrdiff_t>(aside[i]));
      std::copy(at(first[i] + before), at(first[i] + kept[i]), at(to[i] + before));
    }
  });
  workers.For(ranges, put_aside.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      std::copy(put_aside.begin() + static_cast<std::ptrdiff_t>(aside[i]),
                put_aside.begin() + static_cast<std::ptrdiff_t>(aside[i + 1]), at(to[i]));
    }
  });
  order.resize(to[ranges]);
}

void PatternListBuilder::JoinCodes(Workers& workers,
                                   const UninitializedVector<std::uint32_t>& joined) {
  // Part by part in parallel: each part's codes counted, then written to
  // their place after those of the parts before it.
  const std::size_t n = frequency_.size(), parts = parts_.size();
  auto pattern_end = [&](std::size_t p) { return p + 1 < parts ? parts_[p + 1].first_pattern : n; };
  auto code_end = [&](std::size_t p) {
    return p + 1 < parts ? parts_[p + 1].first_later_code : later_codes_.size();
  };
  std::vector<std::size_t> at(parts + 1, 0);
  workers.For(parts, n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      std::size_t count = code_end(p) - parts_[p].first_later_code;
      for (std::size_t e = parts_[p].first_pattern; e < pattern_end(p); ++e) {
        count += joined[e] != e;
      }
      at[p + 1] = count;
    }
  });
  for (std::size_t p = 0; p < parts; ++p) at[p + 1] += at[p];
  UninitializedVector<Coded> codes(at[parts]);
  workers.For(parts, n + codes.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      std::size_t to = at[p];
      for (std::size_t e = parts_[p].first_pattern; e < pattern_end(p); ++e) {
        if (joined[e] != e) codes[to++] = {joined[e], first_code_[e]};
      }
      for (std::size_t c = parts_[p].first_later_code; c < code_end(p); ++c) {
        codes[to++] = {joined[later_codes_[c].pattern], later_codes_[c].code};
      }
    }
  });
  later_codes_ = std::move(codes);
}

void PatternListBuilder::LayOutCodes(Workers& workers, const SortOrder& order, PatternList& list) {
  // code_end_ first holds the number of later codes of each pattern (when
  // there are any), then, by a prefix sum on several threads, the ends.
  const std::size_t distinct = order.size(), later = later_codes_.size();
  list.code_end_.resize(distinct);
  list.codes_.resize(distinct + later);
  if (later > 0) {
    workers.For(distinct, distinct, [&](std::size_t begin, std::size_t end) {
      std::fill(list.code_end_.begin() + static_cast<std::ptrdiff_t>(begin),
                list.code_end_.begin() + static_cast<std::ptrdiff_t>(end), 0);
    });
    for (const Coded& c : later_codes_) ++list.code_end_[c.pattern];
  }
  // Two passes over even ranges of the patterns: each range's codes
  // counted, then, after those of the ranges before it, laid out.
  const std::size_t ranges = workers.Shares(distinct, 8 * distinct);
  std::vector<std::uint32_t> start(ranges + 1, 0);
  auto each_range = [&](bool lay_out) {
    workers.For(ranges, 8 * distinct, [&](std::size_t begin, std::size_t end) {
      for (std::size_t t = begin; t < end; ++t) {
        std::uint32_t at = lay_out ? start[t] : 0;
        for (std::size_t k = Cut(distinct, ranges, t); k < Cut(distinct, ranges, t + 1); ++k) {
          const std::uint32_t next = at + 1 + (later > 0 ? list.code_end_[k] : 0);
          if (lay_out) {
            if (k + kAhead < distinct) __builtin_prefetch(&first_code_[order[k + kAhead].number]);
            list.codes_[at] = first_code_[order[k].number];
            list.code_end_[k] = next;
          }
          at = next;
        }
        if (!lay_out) start[t + 1] = at;
      }
    });
  };
  each_range(false);
  for (std::size_t t = 0; t < ranges; ++t) start[t + 1] += start[t];
  each_range(true);
  // The later codes from the last: each goes before the end of its
  // pattern's, which is then moved back to where it was.
  for (std::size_t c = later; c-- > 0;) {
    list.codes_[--list.code_end_[later_codes_[c].pattern]] = later_codes_[c].code;
  }
  for (const Coded& c : later_codes_) ++list.code_end_[c.pattern];
}

UninitializedVector<std::uint32_t> PatternListBuilder::Positions(
    Workers& workers, const SortOrder& order,
    const UninitializedVector<std::uint32_t>& joined) const {
  const std::size_t n = frequency_.size();
  UninitializedVector<std::uint32_t> position(n);
  workers.For(order.size(), 4 * n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      position[order[k].number] = static_cast<std::uint32_t>(k);
    }
  });
  if (!joined.empty()) {
    workers.For(n, n, [&](std::size_t begin, std::size_t end) {
      for (std::size_t e = begin; e < end; ++e) {
        if (joined[e] != e) position[e] = position[joined[e]];
      }
    });
  }
  return position;
}

std::uint32_t PatternListBuilder::Find(const SortOrder& order,
                                       const std::vector<std::size_t>& score_end,
                                       std::uint32_t number) const {
  const std::uint32_t r = Bits(number).BitsCount();
  const auto first = order.begin() + static_cast<std::ptrdiff_t>(r == 0 ? 0 : score_end[r - 1]);
  const auto last = order.begin() + static_cast<std::ptrdiff_t>(score_end[r]);
  const SortEntry key{Bits(number).Head(), number, 0};
  return static_cast<std::uint32_t>(
      std::lower_bound(first, last, key,
                       [this](const SortEntry& a, const SortEntry& b) { return KeyLess(a, b); }) -
      order.begin());
}

PatternList PatternListBuilder::Finish(Workers& workers, std::vector<std::uint32_t>* positions) {
  DropIndex();
  const std::size_t n = frequency_.size();
  PatternList list;
  list.max_ = max_;
  list.words_ = words_;
  // The raw score comes first in the order: the patterns laid out score by
  // score, then each score's sorted by their bits, the ranges of scores
  // (balanced by their patterns) in parallel.
  list.score_end_.assign(n > 0 ? max_ + 1 : 0, 0);
  SortOrder order;
  OrderByScore(workers, order, list.score_end_);
  const std::vector<std::size_t> ranges =
      BalancedScoreRanges(list.score_end_, workers.Shares(n, 20 * n));
  SortScores(workers, order, list.score_end_, ranges);
  // Concatenated parts can hold one vector each: the sort put its entries
  // side by side in part order, and each such run becomes its first entry.
  UninitializedVector<std::uint32_t> joined;  // by number: the first of its run
  if (parts_.size() > 1) joined = JoinEqual(workers, order, list.score_end_, ranges);
  // Each later code's pattern by its index in `order`: looked up in it,
  // unless every pattern's index is wanted, or so many are that a table of
  // them all is cheaper.
  UninitializedVector<std::uint32_t> position;  // by number: the index in `order`
  if (positions != nullptr || later_codes_.size() > n / 16) {
    position = Positions(workers, order, joined);
    for (Coded& c : later_codes_) c.pattern = position[c.pattern];
  } else {
    for (Coded& c : later_codes_) c.pattern = Find(order, list.score_end_, c.pattern);
  }
  Release(joined);
  Gather(workers, bits_, order, words_, list.bits_);
  list.frequency_.resize(order.size());
  workers.For(order.size(), 4 * order.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) list.frequency_[k] = order[k].frequency;
  });
  LayOutCodes(workers, order, list);
  if (positions != nullptr) {
    positions->resize(n);
    workers.For(n, 2 * n, [&](std::size_t begin, std::size_t end) {
      for (std::size_t e = begin; e < end; ++e) (*positions)[e] = position[e] + 1;
    });
  }
  *this = PatternListBuilder();
  return list;
}

}  // namespace prox

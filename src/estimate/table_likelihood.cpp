#include "estimate/table_likelihood.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

#include "base/parallel.h"
#include "estimate/dot_tile.h"
#include "estimate/subject_probabilities.h"
#include "estimate/triangle_rows.h"

namespace prox {
namespace {

// Subjects a block takes; its sums are added in block order.
constexpr std::size_t kBlockSubjects = 2048;

// Subjects a thread takes at a time within a block.
constexpr std::size_t kSubjectsPerTask = 32;

// Parameters within this relative distance take the subjects' own pair
// probabilities.
constexpr double kClosePair = 1e-3;

bool IsClose(double a, double b) { return std::abs(a - b) <= kClosePair * std::max(a, b); }

std::size_t Padded(std::size_t k) { return (k + 3) / 4 * 4; }

bool Has(const std::uint64_t* mask, std::uint32_t i) { return (mask[i / 64] >> (i % 64)) & 1; }

// The items in the order of their parameters, and the pairs of items whose
// parameters are close, by their ranks in that order (first < second),
// sorted.
struct ItemOrder {
  std::vector<std::uint32_t> sorted;
  std::vector<ItemPair> close;  // ranks
};

ItemOrder OrderItems(std::span<const double> epsilon) {
  ItemOrder o;
  o.sorted.resize(epsilon.size());
  std::iota(o.sorted.begin(), o.sorted.end(), 0u);
  std::sort(o.sorted.begin(), o.sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
    return epsilon[a] != epsilon[b] ? epsilon[a] < epsilon[b] : a < b;
  });
  for (std::uint32_t a = 0; a < o.sorted.size(); ++a) {
    for (std::uint32_t b = a + 1;
         b < o.sorted.size() && IsClose(epsilon[o.sorted[a]], epsilon[o.sorted[b]]); ++b) {
      o.close.push_back({a, b});
    }
  }
  return o;
}

// What the subjects of a block leave for the sums: each subject's row of
// probabilities (0 for an item it did not answer) and the same by item, the
// subjects who did not answer each item, each close pair's probability,
// each subject's log gamma.
struct BlockTerms {
  std::size_t subjects = 0;
  std::vector<double> by_subject;  // subject v's row of items at [v * k ..]
  std::vector<double> right;       // item i's row of subjects at [i * kBlockSubjects ..]
  std::vector<std::vector<std::uint32_t>> missing;  // by item, the subjects
  std::size_t missing_count = 0;
  std::vector<double> close;  // pair c's row of subjects at [c * kBlockSubjects ..]
  std::vector<double> log_gamma;
};

// The per-thread buffers of the subjects' computations.
struct SubjectBuffers {
  SubjectScratch scratch;
  std::vector<std::uint32_t> items;
  std::vector<double> epsilon, right, both;
  std::vector<ItemPair> pairs;
  std::vector<std::size_t> pair_index;
  std::vector<std::uint32_t> rank_position;
};

void ComputeSubject(const TableDesign& design, std::size_t u, std::span<const double> epsilon,
                    const ItemOrder& order, bool with_information, std::size_t column,
                    BlockTerms& block, SubjectBuffers& b) {
  const std::uint64_t* mask = &design.Masks[u * design.MaskWords];
  b.items.clear();
  b.epsilon.clear();
  b.pairs.clear();
  b.pair_index.clear();
  const std::size_t k = design.ItemCount;
  // The position in the subject's list of each rank, for the close pairs.
  const bool pairs = with_information && !order.close.empty();
  if (pairs) b.rank_position.resize(k);
  for (std::uint32_t rank = 0; rank < k; ++rank) {
    const std::uint32_t i = order.sorted[rank];
    if (!Has(mask, i)) continue;
    if (pairs) b.rank_position[rank] = static_cast<std::uint32_t>(b.items.size());
    b.items.push_back(i);
    b.epsilon.push_back(epsilon[i]);
  }
  if (pairs) {
    const std::vector<std::uint32_t>& rank_position = b.rank_position;
    for (std::size_t c = 0; c < order.close.size(); ++c) {
      const ItemPair p = order.close[c];
      if (Has(mask, order.sorted[p.First]) && Has(mask, order.sorted[p.Second])) {
        b.pairs.push_back({rank_position[p.First], rank_position[p.Second]});
        b.pair_index.push_back(c);
      }
    }
  }
  b.right.resize(b.items.size());
  b.both.resize(b.pairs.size());
  block.log_gamma[column] =
      SubjectProbabilities(b.epsilon, design.Scores[u], b.right, b.pairs, b.both, b.scratch);
  double* row = &block.by_subject[column * k];
  std::fill(row, row + k, 0.0);
  for (std::size_t t = 0; t < b.items.size(); ++t) row[b.items[t]] = b.right[t];
  for (std::size_t p = 0; p < b.pairs.size(); ++p) {
    block.close[b.pair_index[p] * kBlockSubjects + column] = b.both[p];
  }
}

// The running sums over the subjects taken one by one.
struct SubjectSums {
  double log_gamma = 0;
  std::vector<double> expected;  // E_i
  // With the information: the Gram matrix (lower triangle, padded rows),
  // the sums over the subjects who did not answer j of pi_vi at [j * k + i],
  // and the close pairs' sums.
  std::vector<double> gram, unanswered, close;
};

// The subjects of the block who did not answer each item, item by item
// on the threads.
void ListMissing(Workers& workers, const TableDesign& design, std::size_t first,
                 BlockTerms& block) {
  const std::size_t k = design.ItemCount;
  block.missing.resize(k);
  workers.For(k, k * block.subjects, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      std::vector<std::uint32_t>& list = block.missing[i];
      list.clear();
      for (std::size_t v = 0; v < block.subjects; ++v) {
        if (!Has(&design.Masks[(first + v) * design.MaskWords], static_cast<std::uint32_t>(i))) {
          list.push_back(static_cast<std::uint32_t>(v));
        }
      }
    }
  });
  block.missing_count = 0;
  for (const std::vector<std::uint32_t>& list : block.missing) block.missing_count += list.size();
}

// Adds the block's terms to the sums, item by item (each item's sums in
// subject order).
void AddBlock(Workers& workers, const TableDesign& design, BlockTerms& block, bool with_information,
              SubjectSums& sums) {
  const std::size_t k = design.ItemCount, n = block.subjects;
  for (std::size_t v = 0; v < n; ++v) sums.log_gamma += block.log_gamma[v];
  // The rows by item, and their sums.
  workers.For(k, 8 * k * n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      double* row = &block.right[i * kBlockSubjects];
      double e = sums.expected[i];
      for (std::size_t v = 0; v < n; ++v) {
        row[v] = block.by_subject[v * k + i];
        e += row[v];
      }
      sums.expected[i] = e;
    }
  });
  if (!with_information) return;
  // Item j's sums over the subjects who did not answer it, a row at a time.
  workers.For(k, k * (block.missing_count + 1), [&](std::size_t begin, std::size_t end) {
    for (std::size_t j = begin; j < end; ++j) {
      double* __restrict out = &sums.unanswered[j * k];
      for (std::uint32_t v : block.missing[j]) {
        const double* __restrict row = &block.by_subject[std::size_t{v} * k];
        for (std::size_t i = 0; i < k; ++i) out[i] += row[i];
      }
    }
  });
  const std::size_t tiles = Padded(k) / 4;
  ForEachTriangleRow(workers, tiles, k * k / 2 * n, [&](std::size_t t) {
    double s[4][4];
    for (std::size_t jt = 0; jt <= t; ++jt) {
      DotTile(&block.right[4 * t * kBlockSubjects], kBlockSubjects,
              &block.right[4 * jt * kBlockSubjects], kBlockSubjects, n, s);
      for (std::size_t a = 0; a < 4; ++a) {
        for (std::size_t c = 0; c < 4; ++c) {
          sums.gram[(4 * t + a) * Padded(k) + 4 * jt + c] += s[a][c];
        }
      }
    }
  });
  for (std::size_t c = 0; c < sums.close.size(); ++c) {
    const double* row = &block.close[c * kBlockSubjects];
    for (std::size_t v = 0; v < n; ++v) sums.close[c] += row[v];
  }
}

SubjectSums SumSubjects(Workers& workers, std::span<const double> epsilon,
                        const TableDesign& design, const ItemOrder& order, bool with_information) {
  const std::size_t k = design.ItemCount;
  SubjectSums sums;
  sums.expected.assign(k, 0.0);
  if (with_information) {
    sums.gram.assign(Padded(k) * Padded(k), 0.0);
    sums.unanswered.assign(k * k, 0.0);
    sums.close.assign(order.close.size(), 0.0);
  }
  BlockTerms block;
  block.right.assign(Padded(k) * kBlockSubjects, 0.0);
  block.by_subject.assign(k * kBlockSubjects, 0.0);
  block.log_gamma.assign(kBlockSubjects, 0.0);
  if (with_information) block.close.assign(order.close.size() * kBlockSubjects, 0.0);
  const std::size_t subjects = design.SubjectCount();
  for (std::size_t first = 0; first < subjects; first += kBlockSubjects) {
    block.subjects = std::min(kBlockSubjects, subjects - first);
    std::fill(block.close.begin(), block.close.end(), 0.0);
    std::size_t work = 0;
    for (std::size_t v = 0; v < block.subjects; ++v) {
      const std::size_t a = design.Answered[first + v];
      work += 3 * a * a / 4 + k;
    }
    const std::size_t tasks = (block.subjects + kSubjectsPerTask - 1) / kSubjectsPerTask;
    workers.ForEach(tasks, work, [&](std::size_t task) {
      // Each thread keeps its buffers from task to task (and from call to
      // call): a subject's tables are too large to take afresh each time.
      thread_local SubjectBuffers b;
      const std::size_t end = std::min(block.subjects, (task + 1) * kSubjectsPerTask);
      for (std::size_t v = task * kSubjectsPerTask; v < end; ++v) {
        ComputeSubject(design, first + v, epsilon, order, with_information, v, block, b);
      }
    });
    if (with_information) ListMissing(workers, design, first, block);
    AddBlock(workers, design, block, with_information, sums);
  }
  return sums;
}

// The information of the subjects taken one by one, from their sums.
void AddSubjectInformation(std::span<const double> epsilon, const TableDesign& design,
                           const ItemOrder& order, const SubjectSums& sums,
                           std::vector<double>& info) {
  const std::size_t k = design.ItemCount, padded = Padded(k);
  const auto m = [&](std::size_t i, std::size_t j) {
    return sums.expected[i] - sums.unanswered[j * k + i];
  };
  for (std::size_t i = 0; i < k; ++i) {
    info[i * k + i] += sums.expected[i] - sums.gram[i * padded + i];
    for (std::size_t j = 0; j < i; ++j) {
      const double ei = epsilon[i], ej = epsilon[j];
      if (IsClose(ei, ej)) continue;
      const double both = (ej * m(i, j) - ei * m(j, i)) / (ej - ei);
      const double term = both - sums.gram[i * padded + j];
      info[i * k + j] += term;
      info[j * k + i] += term;
    }
  }
  for (std::size_t c = 0; c < order.close.size(); ++c) {
    const std::uint32_t i = order.sorted[order.close[c].First];
    const std::uint32_t j = order.sorted[order.close[c].Second];
    const std::size_t hi = std::max(i, j), lo = std::min(i, j);
    const double term = sums.close[c] - sums.gram[hi * padded + lo];
    info[i * k + j] += term;
    info[j * k + i] += term;
  }
}

// A set of items as one complete design, added in.
void AddSet(Workers& workers, std::span<const double> difficulty, const ItemSetGroup& set,
            bool with_information, CmlDerivatives& out) {
  const std::size_t k = difficulty.size(), n = set.Items.size();
  std::vector<double> d(n);
  for (std::size_t a = 0; a < n; ++a) d[a] = difficulty[set.Items[a]];
  const CmlDerivatives part =
      ComputeCmlDerivatives(workers, d, {set.ItemTotals, set.ScoreCounts}, with_information);
  out.LogLikelihood += part.LogLikelihood;
  for (std::size_t a = 0; a < n; ++a) out.Gradient[set.Items[a]] += part.Gradient[a];
  if (!with_information) return;
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t c = 0; c < n; ++c) {
      out.Information[set.Items[a] * k + set.Items[c]] += part.Information[a * n + c];
    }
  }
}

}  // namespace

TableDesign BuildTableDesign(Workers& workers, const ResponseTable& table,
                             std::span<const std::uint32_t> items,
                             std::span<const std::uint8_t> in_fit) {
  const std::size_t k = items.size(), n = table.SubjectCount;
  const std::size_t words = (k + 63) / 64;
  std::vector<std::uint64_t> masks(n * words, 0);
  std::vector<std::uint32_t> scores(n, 0), answered(n, 0);
  // The columns of the fit's items; when they are the table's first k
  // columns in order (the most common case), rows are read in place.
  std::vector<std::uint32_t> columns(k);
  bool in_place = true;
  for (std::size_t p = 0; p < k; ++p) {
    columns[p] = items[p] - 1;
    in_place = in_place && columns[p] == p;
  }
  workers.For(n, n * (k + 1), [&](std::size_t begin, std::size_t end) {
    std::vector<std::uint8_t> gathered(in_place ? 0 : k);
    for (std::size_t s = begin; s < end; ++s) {
      if (!in_fit[s]) continue;
      const std::uint8_t* row = &table.Answers[s * table.ItemCount];
      if (!in_place) {
        for (std::size_t p = 0; p < k; ++p) gathered[p] = row[columns[p]];
        row = gathered.data();
      }
      std::uint64_t* mask = &masks[s * words];
      std::uint32_t a = 0, r = 0;
      for (std::size_t w = 0; w < words; ++w) {
        const std::size_t end_p = std::min(k, 64 * w + 64);
        std::uint64_t bits = 0;
        for (std::size_t p = 64 * w; p < end_p; ++p) {
          bits |= std::uint64_t{row[p] != kMissingAnswer} << (p - 64 * w);
          r += row[p] == 1;
        }
        mask[w] = bits;
        a += static_cast<std::uint32_t>(std::popcount(bits));
      }
      scores[s] = r;
      answered[s] = a;
    }
  });
  // The subjects that count, grouped by their sets of items: sorted by a
  // hash of the set, then by subject; the subjects of one hash split by
  // their sets (distinct sets with one hash are kept apart), each in
  // subject order.
  const auto mask_of = [&](std::uint32_t s) { return &masks[std::size_t{s} * words]; };
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
  for (std::size_t s = 0; s < n; ++s) {
    if (in_fit[s] && scores[s] != 0 && scores[s] != answered[s]) {
      keyed.push_back({0, static_cast<std::uint32_t>(s)});
    }
  }
  workers.For(keyed.size(), keyed.size() * words, [&](std::size_t begin, std::size_t end) {
    for (std::size_t u = begin; u < end; ++u) {
      const std::uint64_t* mask = mask_of(keyed[u].second);
      std::uint64_t h = 0x9e3779b97f4a7c15ULL;
      for (std::size_t w = 0; w < words; ++w) {
        h = (h ^ mask[w]) * 0xff51afd7ed558ccdULL;
        h ^= h >> 32;
      }
      keyed[u].first = h;
    }
  });
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::uint32_t> order(keyed.size());
  for (std::size_t u = 0; u < keyed.size(); ++u) order[u] = keyed[u].second;
  const auto same_set = [&](std::uint32_t a, std::uint32_t b) {
    return std::equal(mask_of(a), mask_of(a) + words, mask_of(b));
  };
  for (std::size_t first = 0, last = 0; first < keyed.size(); first = last) {
    for (last = first + 1; last < keyed.size() && keyed[last].first == keyed[first].first;) ++last;
    for (std::size_t u = first; u < last;) {
      const std::uint32_t front = order[u];
      u = static_cast<std::size_t>(
          std::stable_partition(order.begin() + static_cast<std::ptrdiff_t>(u),
                                order.begin() + static_cast<std::ptrdiff_t>(last),
                                [&](std::uint32_t s) { return same_set(s, front); }) -
          order.begin());
    }
  }
  // Sets compared word by word from the first.
  const auto set_before = [&](const std::uint64_t* x, const std::uint64_t* y) {
    for (std::size_t w = 0; w < words; ++w) {
      if (x[w] != y[w]) return x[w] < y[w];
    }
    return false;
  };
  // The runs of one set, the large ones in the order of their sets.
  struct Run {
    std::size_t first, last;
  };
  std::vector<Run> groups;
  std::vector<std::uint32_t> alone;
  for (std::size_t first = 0, last = 0; first < order.size(); first = last) {
    for (last = first + 1; last < order.size() && same_set(order[first], order[last]);) ++last;
    if (last - first >= kSetGroupSize) {
      groups.push_back({first, last});
    } else {
      alone.insert(alone.end(), order.begin() + static_cast<std::ptrdiff_t>(first),
                   order.begin() + static_cast<std::ptrdiff_t>(last));
    }
  }
  std::sort(groups.begin(), groups.end(), [&](const Run& a, const Run& b) {
    return set_before(mask_of(order[a.first]), mask_of(order[b.first]));
  });
  TableDesign design;
  design.ItemCount = static_cast<std::uint32_t>(k);
  design.MaskWords = words;
  design.ItemTotals.assign(k, 0);
  // Each set's counts in pieces of its subjects on the threads (whole
  // numbers: any order of adding gives the same).
  constexpr std::size_t kSetPiece = 2048;
  for (const Run& run : groups) {
    ItemSetGroup set;
    const std::uint64_t* mask = mask_of(order[run.first]);
    for (std::uint32_t p = 0; p < k; ++p) {
      if (Has(mask, p)) set.Items.push_back(p);
    }
    const std::size_t m = set.Items.size(), members = run.last - run.first;
    const std::size_t pieces = (members + kSetPiece - 1) / kSetPiece;
    // By position in the fit (the items outside the set are missing and
    // count no right answer), then taken for the set's items.
    std::vector<std::vector<std::uint32_t>> totals(pieces), counts(pieces);
    workers.ForEach(pieces, members * (k + 1), [&](std::size_t piece) {
      std::vector<std::uint32_t>& t = totals[piece];
      std::vector<std::uint32_t>& c = counts[piece];
      t.assign(k, 0);
      c.assign(m + 1, 0);
      const std::size_t end = std::min(members, (piece + 1) * kSetPiece);
      for (std::size_t u = piece * kSetPiece; u < end; ++u) {
        const std::uint32_t s = order[run.first + u];
        ++c[scores[s]];
        const std::uint8_t* row = &table.Answers[std::size_t{s} * table.ItemCount];
        if (in_place) {
          for (std::size_t p = 0; p < k; ++p) t[p] += row[p] == 1;
        } else {
          for (std::size_t p = 0; p < k; ++p) t[p] += row[columns[p]] == 1;
        }
      }
    });
    set.ItemTotals.assign(m, 0);
    set.ScoreCounts.assign(m + 1, 0);
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      for (std::size_t a = 0; a < m; ++a) set.ItemTotals[a] += totals[piece][set.Items[a]];
      for (std::size_t r = 0; r <= m; ++r) set.ScoreCounts[r] += counts[piece][r];
    }
    design.Sets.push_back(std::move(set));
  }
  std::sort(alone.begin(), alone.end());
  const std::size_t count = alone.size();
  design.Masks.resize(count * words);
  design.Scores.resize(count);
  design.Answered.resize(count);
  // The totals in pieces (whole numbers: any order of adding gives the same).
  constexpr std::size_t kPiece = 4096;
  const std::size_t pieces = (count + kPiece - 1) / kPiece;
  std::vector<std::vector<std::uint32_t>> totals(pieces);
  workers.ForEach(pieces, count * (k + words), [&](std::size_t piece) {
    std::vector<std::uint32_t>& t = totals[piece];
    t.assign(k, 0);
    for (std::size_t u = piece * kPiece; u < std::min(count, (piece + 1) * kPiece); ++u) {
      const std::uint32_t s = alone[u];
      std::copy(mask_of(s), mask_of(s) + words, &design.Masks[u * words]);
      design.Scores[u] = scores[s];
      design.Answered[u] = answered[s];
      const std::uint8_t* row = &table.Answers[std::size_t{s} * table.ItemCount];
      if (in_place) {
        for (std::size_t p = 0; p < k; ++p) t[p] += row[p] == 1;
      } else {
        for (std::size_t p = 0; p < k; ++p) t[p] += row[columns[p]] == 1;
      }
    }
  });
  for (const std::vector<std::uint32_t>& t : totals) {
    for (std::size_t p = 0; p < k; ++p) design.ItemTotals[p] += t[p];
  }
  return design;
}

CmlDerivatives ComputeTableDerivatives(Workers& workers, std::span<const double> difficulty,
                                       const TableDesign& design, bool with_information) {
  const std::size_t k = design.ItemCount;
  std::vector<double> epsilon(k);
  for (std::size_t i = 0; i < k; ++i) epsilon[i] = std::exp(-difficulty[i]);
  CmlDerivatives out;
  out.Gradient.assign(k, 0.0);
  if (with_information) out.Information.assign(k * k, 0.0);
  if (design.SubjectCount() > 0) {
    const ItemOrder order = OrderItems(epsilon);
    const SubjectSums sums = SumSubjects(workers, epsilon, design, order, with_information);
    out.LogLikelihood = -sums.log_gamma;
    for (std::size_t i = 0; i < k; ++i) {
      out.LogLikelihood -= design.ItemTotals[i] * difficulty[i];
      out.Gradient[i] = sums.expected[i] - design.ItemTotals[i];
    }
    if (with_information) AddSubjectInformation(epsilon, design, order, sums, out.Information);
  }
  for (const ItemSetGroup& set : design.Sets)
    AddSet(workers, difficulty, set, with_information, out);
  return out;
}

}  // namespace prox

#include "estimate/polytomous_likelihood.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "base/parallel.h"
#include "estimate/dot_tile.h"
#include "estimate/triangle_rows.h"

namespace prox {
namespace {

// A vector of positive terms as values times exp(scale), its largest value
// between 1 and `bound`.
struct Scaled {
  std::vector<double> v;
  double scale = 0;
  double bound = 1;
};

void Level(Scaled& x) {
  double top = 0;
  for (double y : x.v) top = std::max(top, y);
  if (top > 0 && std::isfinite(top)) {
    for (double& y : x.v) y /= top;
    x.scale += std::log(top);
  }
  x.bound = 1;
}

// x times the polynomial p (whose scale is added).
void TimesInto(const Scaled& x, const Scaled& p, Scaled& out);

Scaled Times(const Scaled& x, const Scaled& p) {
  Scaled out;
  TimesInto(x, p, out);
  return out;
}

// out = x times p (a levelled polynomial), in out's storage. The largest
// value never falls (p's largest is 1) and grows at most by p's sum, so the
// product is levelled only when its bound nears the top of the range.
void TimesInto(const Scaled& x, const Scaled& p, Scaled& out) {
  out.v.assign(x.v.size() + p.v.size() - 1, 0.0);
  out.scale = x.scale + p.scale;
  double sum = 0;
  for (std::size_t h = 0; h < p.v.size(); ++h) {
    const double e = p.v[h];
    sum += e;
    for (std::size_t s = 0; s < x.v.size(); ++s) out.v[s + h] += e * x.v[s];
  }
  out.bound = x.bound * sum;
  if (out.bound > 1e200) Level(out);
}

// out(s) = sum_h p(h) x(s + h), s over x's entries (beyond x's end: 0).
Scaled Carried(const Scaled& x, const Scaled& p) {
  Scaled out{std::vector<double>(x.v.size(), 0.0), x.scale + p.scale};
  for (std::size_t h = 0; h < p.v.size() && h < x.v.size(); ++h) {
    const double e = p.v[h];
    const double* from = &x.v[h];
    for (std::size_t s = 0; s + h < x.v.size(); ++s) out.v[s] += e * from[s];
  }
  Level(out);
  return out;
}

// One group's share of the derivatives, by the group's own parameters (its
// items' in turn).
struct GroupShare {
  double log_likelihood = 0;
  std::vector<double> expected;     // sum_r n_r P_r(X_j = h)
  std::vector<double> information;  // local parameters squared
};

// The items' polynomials with x rescaled by exp(c), each levelled.
std::vector<Scaled> Polynomials(std::span<const double> beta, const PolytomousDesign& design,
                                const PolytomousGroup& group, double c) {
  const std::size_t k = group.Items.size();
  std::vector<Scaled> poly(k);
  for (std::size_t a = 0; a < k; ++a) {
    const std::uint32_t p = group.Items[a];
    const std::size_t m = design.Top[p];
    std::vector<double> lg(m + 1, 0.0);
    for (std::size_t h = 1; h <= m; ++h)
      lg[h] = beta[design.Offset[p] + h - 1] + static_cast<double>(h) * c;
    const double top = *std::max_element(lg.begin(), lg.end());
    poly[a].v.resize(m + 1);
    for (std::size_t h = 0; h <= m; ++h) poly[a].v[h] = std::exp(lg[h] - top);
    poly[a].scale = top;
  }
  return poly;
}

// The theta at which the group's expected score is `score`: the shift of x
// under which the scores near `score` are the largest terms of gamma.
double TiltFor(std::span<const double> beta, const PolytomousDesign& design,
               const PolytomousGroup& group, double score) {
  const auto expected = [&](double theta) {
    double sum = 0;
    for (std::uint32_t p : group.Items) {
      const std::size_t m = design.Top[p];
      std::vector<double> lg(m + 1, 0.0);
      for (std::size_t h = 1; h <= m; ++h)
        lg[h] = beta[design.Offset[p] + h - 1] + static_cast<double>(h) * theta;
      const double top = *std::max_element(lg.begin(), lg.end());
      double total = 0, weighted = 0;
      for (std::size_t h = 0; h <= m; ++h) {
        const double e = std::exp(lg[h] - top);
        total += e, weighted += static_cast<double>(h) * e;
      }
      sum += weighted / total;
    }
    return sum;
  };
  double low = -1000, high = 1000;
  for (int i = 0; i < 100 && high - low > 1e-3; ++i) {
    const double mid = (low + high) / 2;
    (expected(mid) < score ? low : high) = mid;
  }
  return (low + high) / 2;
}

// The shift of x under which the items' top categories are level on average.
double LevellingShift(std::span<const double> beta, const PolytomousDesign& design,
                      const PolytomousGroup& group) {
  double c = 0;
  for (std::uint32_t p : group.Items) {
    c -= beta[design.Offset[p + 1] - 1] / static_cast<double>(design.Top[p]);
  }
  return c / static_cast<double>(group.Items.size());
}

// The forward products: entry a, of the items before a; the last, gamma,
// levelled.
std::vector<Scaled> Forward(const std::vector<Scaled>& poly) {
  std::vector<Scaled> fwd(poly.size() + 1);
  fwd[0].v = {1.0};
  for (std::size_t a = 0; a < poly.size(); ++a) fwd[a + 1] = Times(fwd[a], poly[a]);
  Level(fwd.back());
  return fwd;
}

// The share of the scores whose counts are `counts` (the others 0) under
// the shift c of x.
GroupShare ComputeBand(Workers& workers, const PolytomousDesign& design,
                       const PolytomousGroup& group, std::span<const std::uint32_t> counts,
                       const std::vector<Scaled>& poly, const std::vector<Scaled>& fwd, double c,
                       bool with_information) {
  const std::size_t k = group.Items.size();
  // The local parameters: item a's from first[a].
  std::vector<std::size_t> first(k + 1, 0);
  for (std::size_t a = 0; a < k; ++a) first[a + 1] = first[a] + design.Top[group.Items[a]];
  const std::size_t n = first[k];
  std::vector<Scaled> bwd(k + 1);
  bwd[k].v = {1.0};
  for (std::size_t a = k; a-- > 0;) bwd[a] = Times(bwd[a + 1], poly[a]);
  const Scaled& gamma = fwd[k];
  const std::size_t scores = gamma.v.size();
  GroupShare out;
  Scaled w{std::vector<double>(scores, 0.0), -gamma.scale};
  std::vector<std::size_t> present;
  for (std::size_t r = 0; r < scores; ++r) {
    const double count = counts[r];
    if (count == 0) continue;
    present.push_back(r);
    w.v[r] = count / gamma.v[r];
    out.log_likelihood -= count * (std::log(gamma.v[r]) + gamma.scale - static_cast<double>(r) * c);
  }
  Level(w);
  // carried[a]: w carried back through the items after a.
  std::vector<Scaled> carried(k);
  carried[k - 1] = w;
  for (std::size_t a = k - 1; a-- > 0;) carried[a] = Carried(carried[a + 1], poly[a + 1]);
  out.expected.assign(n, 0.0);
  for (std::size_t a = 0; a < k; ++a) {
    const Scaled& f = fwd[a];
    const Scaled& v = carried[a];
    const double scale = std::exp(f.scale + v.scale + poly[a].scale);
    for (std::size_t h = 1; h < poly[a].v.size(); ++h) {
      double sum = 0;
      const std::size_t end = std::min(f.v.size(), v.v.size() - std::min(v.v.size(), h));
      for (std::size_t s = 0; s < end; ++s) sum += f.v[s] * v.v[s + h];
      out.expected[first[a] + h - 1] = poly[a].v[h] * sum * scale;
    }
  }
  if (!with_information) return out;
  // The product term: rows of sqrt(n_r) P_r(X_j = h) over the scores
  // present, padded to whole tiles of four rows.
  const std::size_t np = present.size(), tiles = (n + 3) / 4;
  std::vector<double> rows(4 * tiles * np, 0.0);
  workers.ForEach(k, k * scores * scores / 4 + 1, [&](std::size_t a) {
    const Scaled& f = fwd[a];
    const Scaled& b = bwd[a + 1];
    std::vector<double> without(f.v.size() + b.v.size() - 1, 0.0);
    for (std::size_t s = 0; s < f.v.size(); ++s) {
      for (std::size_t t = 0; t < b.v.size(); ++t) without[s + t] += f.v[s] * b.v[t];
    }
    const double scale = std::exp(f.scale + b.scale + poly[a].scale - gamma.scale);
    for (std::size_t h = 1; h < poly[a].v.size(); ++h) {
      double* row = &rows[(first[a] + h - 1) * np];
      for (std::size_t i = 0; i < np; ++i) {
        const std::size_t r = present[i];
        if (r < h || r - h >= without.size()) continue;
        row[i] = std::sqrt(static_cast<double>(counts[r])) * poly[a].v[h] * without[r - h] /
                 gamma.v[r] * scale;
      }
    }
  });
  out.information.assign(n * n, 0.0);
  std::vector<double>& info = out.information;
  // Minus the product term, tile by tile of the upper triangle.
  ForEachTriangleRow(workers, tiles, 8 * tiles * tiles * np + 1, [&](std::size_t ti) {
    double tile[4][4];
    for (std::size_t tj = ti; tj < tiles; ++tj) {
      DotTile(&rows[4 * ti * np], np, &rows[4 * tj * np], np, np, tile);
      for (std::size_t u = 0; u < 4 && 4 * ti + u < n; ++u) {
        for (std::size_t v = 0; v < 4 && 4 * tj + v < n; ++v) {
          info[(4 * ti + u) * n + 4 * tj + v] = -tile[u][v];
        }
      }
    }
  });
  for (std::size_t x = 0; x < n; ++x) info[x * n + x] += out.expected[x];
  // The pairs of item a with each later item b.
  workers.ForEach(k, k * k * scores * 8 + 1, [&](std::size_t a) {
    Scaled before = fwd[a], next;
    const std::size_t ma = poly[a].v.size() - 1;
    std::vector<double> pair;
    for (std::size_t b = a + 1; b < k; ++b) {
      const Scaled& v = carried[b];
      const std::size_t mb = poly[b].v.size() - 1;
      // pair[t] = sum_s before(s) v(s + t), t = 2..ma+mb, all in one pass
      // over s (each sum still in the order of s), so that the sums do not
      // wait on one another.
      const std::size_t most = ma + mb;
      pair.assign(most + 1, 0.0);
      const std::size_t full = std::min(before.v.size(), v.v.size() - std::min(v.v.size(), most));
      for (std::size_t s = 0; s < full; ++s) {
        const double x = before.v[s];
        const double* y = &v.v[s];
        for (std::size_t t = 2; t <= most; ++t) pair[t] += x * y[t];
      }
      for (std::size_t s = full; s < before.v.size(); ++s) {
        for (std::size_t t = 2; t <= most && s + t < v.v.size(); ++t)
          pair[t] += before.v[s] * v.v[s + t];
      }
      const double scale = std::exp(before.scale + v.scale + poly[a].scale + poly[b].scale);
      for (std::size_t h = 1; h <= ma; ++h) {
        double* row = &info[(first[a] + h - 1) * n + first[b] - 1];
        for (std::size_t g = 1; g <= mb; ++g)
          row[g] += poly[a].v[h] * poly[b].v[g] * pair[h + g] * scale;
      }
      if (b + 1 < k) {
        TimesInto(before, poly[b], next);
        std::swap(before, next);
      }
    }
  });
  for (std::size_t x = 0; x < n; ++x) {
    for (std::size_t y = 0; y < x; ++y) info[x * n + y] = info[y * n + x];
  }
  return out;
}

// Adds `more` to `sum`.
void Add(GroupShare& sum, const GroupShare& more) {
  sum.log_likelihood += more.log_likelihood;
  for (std::size_t x = 0; x < more.expected.size(); ++x) sum.expected[x] += more.expected[x];
  for (std::size_t x = 0; x < more.information.size(); ++x)
    sum.information[x] += more.information[x];
}

// Every term is a sum over the scores, so the scores are taken in bands,
// each under its own shift of x: first all of them, under the levelling
// shift; the scores whose gamma is then too small beside the largest to be
// held in full (below 1e-100 of it, so that products of two such stay far from the least double)
// are left to further bands below and above, each under the shift that centres the expected score
// on its middle.
GroupShare ComputeGroup(Workers& workers, std::span<const double> beta,
                        const PolytomousDesign& design, const PolytomousGroup& group,
                        bool with_information) {
  constexpr double kSmallest = 1e-100;
  const std::vector<std::uint32_t>& all = group.ScoreCounts;
  std::vector<std::uint32_t> remaining = all;              // the counts of the scores not yet taken
  std::vector<std::pair<std::size_t, std::size_t>> bands;  // [first, last] to do
  std::size_t lo = 0, hi = 0;
  bool any = false;
  for (std::size_t r = 0; r < all.size(); ++r) {
    if (all[r] == 0) continue;
    if (!any) lo = r;
    hi = r, any = true;
  }
  GroupShare sum;
  std::size_t n = 0, taken = 0;
  for (std::uint32_t p : group.Items) n += design.Top[p];
  sum.expected.assign(n, 0.0);
  if (with_information) sum.information.assign(n * n, 0.0);
  if (any) bands.emplace_back(lo, hi);
  bool whole = true;
  while (!bands.empty()) {
    const auto [first, last] = bands.back();
    bands.pop_back();
    // The whole range first under a shift that levels the items' top
    // categories on average, which most often holds every score.
    const double c = whole ? LevellingShift(beta, design, group)
                           : TiltFor(beta, design, group, 0.5 * static_cast<double>(first + last));
    whole = false;
    const std::vector<Scaled> poly = Polynomials(beta, design, group, c);
    const std::vector<Scaled> fwd = Forward(poly);
    const Scaled& gamma = fwd.back();
    std::vector<std::uint32_t> counts(all.size(), 0);
    bool held = false;
    for (std::size_t r = first; r <= last; ++r) {
      if (remaining[r] == 0 || !(gamma.v[r] >= kSmallest)) continue;
      counts[r] = remaining[r];
      held = true;
    }
    if (!held && first < last) {
      // Nothing held even under the band's own centre: split it in two.
      const std::size_t mid = (first + last) / 2;
      bands.emplace_back(mid + 1, last);
      bands.emplace_back(first, mid);
      continue;
    }
    if (!held) counts[first] = remaining[first];  // a single score: as well as it goes
    for (std::size_t r = first; r <= last; ++r) remaining[r] -= counts[r];
    GroupShare band = ComputeBand(workers, design, group, counts, poly, fwd, c, with_information);
    if (taken == 0) {
      sum = std::move(band);  // the first band: nothing to add to yet
    } else {
      Add(sum, band);
    }
    ++taken;
    // The scores left, in runs between those held, each a band.
    for (std::size_t r = first; r <= last;) {
      if (remaining[r] == 0) {
        ++r;
        continue;
      }
      std::size_t end = r;
      for (std::size_t q = r; q <= last && counts[q] == 0; ++q) {
        if (remaining[q] != 0) end = q;
      }
      bands.emplace_back(r, end);
      r = end + 1;
    }
  }
  return sum;
}

}  // namespace

PolytomousDesign BuildPolytomousDesign(Workers& workers, const ResponseTable& table,
                                       std::span<const std::uint32_t> items,
                                       std::span<const std::uint8_t> base,
                                       std::span<const std::uint8_t> top,
                                       std::span<const std::uint8_t> in_fit) {
  const std::size_t k = items.size(), subjects = table.SubjectCount;
  PolytomousDesign d;
  d.Top.assign(top.begin(), top.end());
  d.Offset.assign(k + 1, 0);
  for (std::size_t p = 0; p < k; ++p) d.Offset[p + 1] = d.Offset[p] + top[p];
  const std::size_t words = (k + 63) / 64;
  // Each subject's set of items answered and score (kept: it counts), in
  // pieces on the threads; the totals are whole numbers, added in any order.
  std::vector<std::uint64_t> masks(subjects * words, 0);
  std::vector<std::uint32_t> score(subjects, 0);
  std::vector<std::uint8_t> counts(subjects, 0);
  constexpr std::size_t kPiece = 4096;
  const std::size_t pieces = (subjects + kPiece - 1) / kPiece;
  std::vector<std::vector<std::uint64_t>> totals(pieces);
  workers.ForEach(pieces, subjects * k, [&](std::size_t piece) {
    std::vector<std::uint64_t>& t = totals[piece];
    t.assign(d.Offset[k] + k, 0);
    // Where each answer is counted: category h > 0 of item p at
    // Offset[p] + h - 1, category 0 at Offset[k] + p; the subject's are kept
    // until its score says whether it counts.
    std::vector<std::uint32_t> slot(k);
    for (std::size_t s = piece * kPiece; s < std::min(subjects, (piece + 1) * kPiece); ++s) {
      if (!in_fit[s]) continue;
      const std::uint8_t* row = &table.Answers[s * table.ItemCount];
      std::uint64_t* mask = masks.data() + s * words;
      std::uint32_t r = 0, most = 0;
      std::size_t answered = 0;
      for (std::size_t p = 0; p < k; ++p) {
        const std::uint8_t x = row[items[p] - 1];
        if (x == kMissingAnswer) continue;
        mask[p / 64] |= std::uint64_t{1} << (p % 64);
        const std::uint32_t h = x - base[p];
        r += h;
        most += top[p];
        slot[answered++] = h == 0 ? static_cast<std::uint32_t>(d.Offset[k] + p)
                                  : static_cast<std::uint32_t>(d.Offset[p] + h - 1);
      }
      if (r == 0 || r == most) continue;
      counts[s] = 1;
      score[s] = r;
      for (std::size_t a = 0; a < answered; ++a) ++t[slot[a]];
    }
  });
  d.CategoryTotals.assign(d.Offset[k], 0);
  d.ZeroTotals.assign(k, 0);
  for (const std::vector<std::uint64_t>& t : totals) {
    for (std::size_t x = 0; x < d.Offset[k]; ++x) d.CategoryTotals[x] += t[x];
    for (std::size_t p = 0; p < k; ++p) d.ZeroTotals[p] += t[d.Offset[k] + p];
  }
  std::map<std::vector<std::uint64_t>, std::uint32_t> index;
  std::size_t last = subjects;  // the previous subject that counts
  std::uint32_t last_group = 0;
  for (std::size_t s = 0; s < subjects; ++s) {
    if (!counts[s]) continue;
    const std::uint64_t* mask = masks.data() + s * words;
    std::uint32_t g = last_group;
    if (last == subjects || !std::equal(mask, mask + words, masks.data() + last * words)) {
      std::vector<std::uint64_t> key(mask, mask + words);
      const auto [it, added] = index.try_emplace(key, static_cast<std::uint32_t>(d.Groups.size()));
      if (added) {
        PolytomousGroup group;
        std::uint32_t most = 0;
        for (std::size_t p = 0; p < k; ++p) {
          if ((mask[p / 64] >> (p % 64)) & 1) {
            group.Items.push_back(static_cast<std::uint32_t>(p));
            most += top[p];
          }
        }
        group.ScoreCounts.assign(most + 1, 0);
        d.Groups.push_back(std::move(group));
      }
      g = it->second;
    }
    ++d.Groups[g].ScoreCounts[score[s]];
    ++d.Subjects;
    last = s;
    last_group = g;
  }
  return d;
}

namespace {

// Adds a group's share into derivatives `out` of n parameters (its log L
// and expected counts taken from the gradient).
void Scatter(const PolytomousDesign& design, const PolytomousGroup& group, const GroupShare& share,
             std::size_t n, PolytomousDerivatives& out) {
  out.LogLikelihood += share.log_likelihood;
  std::vector<std::size_t> global;
  for (std::uint32_t p : group.Items) {
    for (std::uint32_t x = design.Offset[p]; x < design.Offset[p + 1]; ++x) global.push_back(x);
  }
  for (std::size_t x = 0; x < global.size(); ++x) out.Gradient[global[x]] -= share.expected[x];
  if (share.information.empty()) return;
  const std::size_t m = global.size();
  for (std::size_t x = 0; x < m; ++x) {
    double* row = &out.Information[global[x] * n];
    const double* from = &share.information[x * m];
    for (std::size_t y = 0; y < m; ++y) row[global[y]] += from[y];
  }
}

// A group of fewer subjects than this is small: the small groups are shared
// out among threads, a block of them to each, each group's own loops
// running on its thread; a large one shares its items out instead.
constexpr std::uint64_t kSmallGroup = 16;

std::uint64_t SubjectsOf(const PolytomousGroup& group) {
  std::uint64_t n = 0;
  for (std::uint32_t c : group.ScoreCounts) n += c;
  return n;
}

}  // namespace

PolytomousDerivatives ComputePolytomousDerivatives(Workers& workers, std::span<const double> beta,
                                                   const PolytomousDesign& design,
                                                   bool with_information) {
  const std::size_t n = design.ParameterCount();
  PolytomousDerivatives out;
  out.Gradient.assign(n, 0.0);
  for (std::size_t x = 0; x < n; ++x) {
    const double t = static_cast<double>(design.CategoryTotals[x]);
    out.Gradient[x] = t;
    out.LogLikelihood += t * beta[x];
  }
  // One group of every item (complete data): its information is the whole.
  if (design.Groups.size() == 1 && design.Groups[0].Items.size() == design.Top.size() &&
      SubjectsOf(design.Groups[0]) >= kSmallGroup) {
    GroupShare share = ComputeGroup(workers, beta, design, design.Groups[0], with_information);
    out.LogLikelihood += share.log_likelihood;
    for (std::size_t x = 0; x < n; ++x) out.Gradient[x] -= share.expected[x];
    out.Information = std::move(share.information);
    return out;
  }
  if (with_information) out.Information.assign(n * n, 0.0);
  std::vector<std::size_t> small;
  for (std::size_t g = 0; g < design.Groups.size(); ++g) {
    const PolytomousGroup& group = design.Groups[g];
    if (SubjectsOf(group) < kSmallGroup) {
      small.push_back(g);
      continue;
    }
    Scatter(design, group, ComputeGroup(workers, beta, design, group, with_information), n, out);
  }
  if (small.empty()) return out;
  const std::size_t blocks = std::min(kPolytomousBlocks, small.size());
  std::vector<PolytomousDerivatives> block(blocks);
  std::size_t work = 0;
  for (std::size_t g : small) {
    const std::size_t k = design.Groups[g].Items.size();
    work += k * k * design.Groups[g].ScoreCounts.size() * 8;
  }
  workers.ForEach(blocks, work, [&](std::size_t b) {
    PolytomousDerivatives& sum = block[b];
    sum.Gradient.assign(n, 0.0);
    if (with_information) sum.Information.assign(n * n, 0.0);
    const std::size_t begin = small.size() * b / blocks, end = small.size() * (b + 1) / blocks;
    for (std::size_t i = begin; i < end; ++i) {
      const PolytomousGroup& group = design.Groups[small[i]];
      Scatter(design, group, ComputeGroup(workers, beta, design, group, with_information), n, sum);
    }
  });
  for (const PolytomousDerivatives& sum : block) {
    out.LogLikelihood += sum.LogLikelihood;
    for (std::size_t x = 0; x < n; ++x) out.Gradient[x] += sum.Gradient[x];
    for (std::size_t x = 0; x < sum.Information.size(); ++x)
      out.Information[x] += sum.Information[x];
  }
  return out;
}

}  // namespace prox

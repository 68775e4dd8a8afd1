#include "estimate/polytomous_cml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "base/memory_budget.h"
#include "base/parallel.h"
#include "base/progress_meter.h"
#include "estimate/cholesky.h"
#include "estimate/likelihood_ratio.h"
#include "estimate/polytomous_likelihood.h"

namespace prox {
namespace {

// The free parameters of a fit (eRm's etapar) and the betas they give, by
// way of an intermediate set u: for the partial credit model the betas
// themselves, for the rating scale model (Eta_1..Eta_k, Omega_2..Omega_m).
// The first of u's first `block` entries is minus the sum of the others,
// and the rest are sign * eta: u_0 = -sign * (eta_0 + .. + eta_{block-2}),
// u_i = sign * eta_{i-1}.
struct Parameters {
  RaschModel model = RaschModel::kPartialCredit;
  std::size_t items = 0, top = 0;  // top: the rating scale's highest category
  std::size_t betas = 0, free = 0, block = 0;
  double sign = 1;

  Parameters(RaschModel m, const PolytomousDesign& design) : model(m) {
    items = design.Top.size();
    betas = design.ParameterCount();
    if (model == RaschModel::kPartialCredit) {
      free = betas - 1, block = betas, sign = -1;
    } else {
      top = design.Top.empty() ? 0 : design.Top[0];
      free = items - 1 + top - 1, block = items, sign = 1;
    }
  }

  std::vector<double> UOf(std::span<const double> eta) const {
    std::vector<double> u(free + 1, 0.0);
    for (std::size_t i = 1; i <= free; ++i) u[i] = sign * eta[i - 1];
    for (std::size_t i = 1; i < block; ++i) u[0] -= u[i];
    return u;
  }

  std::vector<double> BetaOf(const PolytomousDesign& design, std::span<const double> u) const {
    if (model == RaschModel::kPartialCredit) return {u.begin(), u.end()};
    std::vector<double> beta(betas);
    for (std::size_t p = 0; p < items; ++p) {
      for (std::size_t h = 1; h <= top; ++h) {
        const double omega = h >= 2 ? u[items + h - 2] : 0.0;
        beta[design.Offset[p] + h - 1] = -(static_cast<double>(h) * u[p] + omega);
      }
    }
    return beta;
  }

  // The rating scale model's beta -> u coefficients: (u index, coefficient)
  // of beta_ph, two at most.
  template <typename F>
  void ForEachLink(std::size_t h, std::size_t p, F f) const {
    f(p, -static_cast<double>(h));
    if (h >= 2) f(items + h - 2, -1.0);
  }

  std::vector<double> GradientOf(const PolytomousDesign& design, std::span<const double> g) const {
    std::vector<double> gu;
    if (model == RaschModel::kPartialCredit) {
      gu.assign(g.begin(), g.end());
    } else {
      gu.assign(free + 1, 0.0);
      for (std::size_t p = 0; p < items; ++p) {
        for (std::size_t h = 1; h <= top; ++h) {
          ForEachLink(h, p,
                      [&](std::size_t i, double c) { gu[i] += c * g[design.Offset[p] + h - 1]; });
        }
      }
    }
    std::vector<double> ge(free);
    for (std::size_t a = 0; a < free; ++a) ge[a] = sign * (gu[a + 1] - (a + 1 < block ? gu[0] : 0));
    return ge;
  }

  std::vector<double> InformationOf(const PolytomousDesign& design,
                                    std::vector<double> info) const {
    const std::size_t nu = free + 1;
    if (model == RaschModel::kRatingScale) {
      // u' = S' I S with S's two links a row.
      std::vector<double> is(betas * nu, 0.0);
      for (std::size_t x = 0; x < betas; ++x) {
        for (std::size_t p = 0; p < items; ++p) {
          for (std::size_t h = 1; h <= top; ++h) {
            const double value = info[x * betas + design.Offset[p] + h - 1];
            ForEachLink(h, p, [&](std::size_t i, double c) { is[x * nu + i] += c * value; });
          }
        }
      }
      std::vector<double> iu(nu * nu, 0.0);
      for (std::size_t p = 0; p < items; ++p) {
        for (std::size_t h = 1; h <= top; ++h) {
          const double* row = &is[(design.Offset[p] + h - 1) * nu];
          ForEachLink(h, p, [&](std::size_t i, double c) {
            for (std::size_t y = 0; y < nu; ++y) iu[i * nu + y] += c * row[y];
          });
        }
      }
      info = std::move(iu);
    }
    std::vector<double> ie(free * free);
    for (std::size_t a = 0; a < free; ++a) {
      const bool da = a + 1 < block;
      for (std::size_t c = 0; c < free; ++c) {
        const bool dc = c + 1 < block;
        double v = info[(a + 1) * nu + c + 1];
        if (da) v -= info[c + 1];
        if (dc) v -= info[(a + 1) * nu];
        if (da && dc) v += info[0];
        ie[a * free + c] = v;
      }
    }
    return ie;
  }

  // The covariance of u from that of eta.
  std::vector<double> CovarianceOfU(std::span<const double> c) const {
    const std::size_t nu = free + 1;
    std::vector<double> cu(nu * nu, 0.0);
    for (std::size_t i = 1; i < nu; ++i) {
      for (std::size_t j = 1; j < nu; ++j) cu[i * nu + j] = c[(i - 1) * free + j - 1];
    }
    for (std::size_t j = 1; j < nu; ++j) {
      double sum = 0;
      for (std::size_t a = 0; a + 1 < block; ++a) sum += c[a * free + j - 1];
      cu[j] = cu[j * nu] = -sum;
    }
    double all = 0;
    for (std::size_t a = 0; a + 1 < block; ++a) all -= cu[a + 1];
    cu[0] = all;
    return cu;
  }
};

// A linear function of u: (index, coefficient) terms.
using Linear = std::vector<std::pair<std::size_t, double>>;

double ValueOf(const Linear& f, std::span<const double> u) {
  double v = 0;
  for (const auto& [i, c] : f) v += c * u[i];
  return v;
}

double SeOf(const Linear& f, std::span<const double> cu, std::size_t nu) {
  double v = 0;
  for (const auto& [i, a] : f) {
    for (const auto& [j, b] : f) v += a * b * cu[i * nu + j];
  }
  return std::sqrt(std::max(0.0, v));
}

// A fit: its estimates, or why there are none.
struct PolyFit {
  CmlNoEstimate reason = CmlNoEstimate::kNone;
  std::size_t position = 0;  // the item the reason names, + 1; 0 for none
  std::vector<double> eta, u;
  std::vector<double> covariance_u;  // with standard errors
  double log_likelihood = 0, max_gradient = 0;
  int iterations = 0;
  int free = 0;
};

// The checks the statistics allow before any iteration: a category that no
// subject that counts chose (of an item, for the partial credit model; of
// every item, for the rating scale model, or an item every answer of which
// is at one end).
PolyFit CheckDesign(RaschModel model, const PolytomousDesign& d) {
  PolyFit f;
  const std::size_t k = d.Top.size();
  if (k < 2) {
    f.reason = CmlNoEstimate::kTooFewItems;
    return f;
  }
  if (model == RaschModel::kPartialCredit) {
    for (std::size_t p = 0; p < k; ++p) {
      bool empty = d.ZeroTotals[p] == 0;
      for (std::size_t x = d.Offset[p]; x < d.Offset[p + 1]; ++x)
        empty = empty || d.CategoryTotals[x] == 0;
      if (empty) {
        f.reason = CmlNoEstimate::kNoFiniteMaximum, f.position = p + 1;
        return f;
      }
    }
    return f;
  }
  const std::size_t m = d.Top[0];
  std::vector<std::uint64_t> by_category(m + 1, 0);
  for (std::size_t p = 0; p < k; ++p) {
    by_category[0] += d.ZeroTotals[p];
    std::uint64_t answered = d.ZeroTotals[p];
    for (std::size_t h = 1; h <= m; ++h) {
      by_category[h] += d.CategoryTotals[d.Offset[p] + h - 1];
      answered += d.CategoryTotals[d.Offset[p] + h - 1];
    }
    if (d.ZeroTotals[p] == answered || d.CategoryTotals[d.Offset[p] + m - 1] == answered) {
      f.reason = CmlNoEstimate::kNoFiniteMaximum, f.position = p + 1;
      return f;
    }
  }
  for (std::uint64_t c : by_category) {
    if (c == 0) f.reason = CmlNoEstimate::kNoFiniteMaximum;
  }
  return f;
}

// The start: the log-odds of adjacent categories, each item's mean of them
// its location, and for the rating scale model the mean steps around it.
std::vector<double> StartOf(const Parameters& par, const PolytomousDesign& d) {
  const std::size_t k = d.Top.size();
  std::vector<std::vector<double>> tau(k);
  for (std::size_t p = 0; p < k; ++p) {
    double below = static_cast<double>(d.ZeroTotals[p]) + 0.5;
    for (std::size_t x = d.Offset[p]; x < d.Offset[p + 1]; ++x) {
      const double here = static_cast<double>(d.CategoryTotals[x]) + 0.5;
      tau[p].push_back(std::log(below / here));
      below = here;
    }
  }
  std::vector<double> eta(par.free);
  if (par.model == RaschModel::kPartialCredit) {
    std::vector<double> beta;
    double sum = 0, weight = 0;
    for (std::size_t p = 0; p < k; ++p) {
      double b = 0;
      for (std::size_t h = 1; h <= tau[p].size(); ++h) {
        b -= tau[p][h - 1];
        beta.push_back(b);
        sum += b, weight += static_cast<double>(h);
      }
    }
    const double shift = sum / weight;
    for (std::size_t p = 0, x = 0; p < k; ++p) {
      for (std::size_t h = 1; h <= tau[p].size(); ++h, ++x)
        beta[x] -= shift * static_cast<double>(h);
    }
    for (std::size_t a = 0; a < par.free; ++a) eta[a] = -beta[a + 1];
    return eta;
  }
  const std::size_t m = par.top;
  std::vector<double> location(k, 0.0), step(m, 0.0);
  for (std::size_t p = 0; p < k; ++p) {
    for (double t : tau[p]) location[p] += t / static_cast<double>(m);
    for (std::size_t h = 0; h < m; ++h)
      step[h] += (tau[p][h] - location[p]) / static_cast<double>(k);
  }
  double mean = 0;
  for (std::size_t p = 0; p < k; ++p) mean += (location[p] + step[0]) / static_cast<double>(k);
  for (std::size_t p = 1; p < k; ++p) eta[p - 1] = location[p] + step[0] - mean;
  double omega = 0;
  for (std::size_t h = 2; h <= m; ++h) {
    omega += step[h - 1] - step[0];
    eta[k - 1 + h - 2] = omega;
  }
  return eta;
}

double MaxAbs(std::span<const double> x) {
  double m = 0;
  for (double v : x) m = std::max(m, std::abs(v));
  return m;
}

// The full inverse of a factored matrix, its columns solved on the threads.
std::vector<double> InverseOf(Workers& workers, const Cholesky& factor, std::size_t n) {
  std::vector<double> inverse(n * n);
  workers.For(n, n * n * n, [&](std::size_t begin, std::size_t end) {
    std::vector<double> column(n);
    for (std::size_t c = begin; c < end; ++c) {
      std::fill(column.begin(), column.end(), 0.0);
      column[c] = 1;
      factor.Solve(column);
      for (std::size_t r = 0; r < n; ++r) inverse[r * n + c] = column[r];
    }
  });
  return inverse;
}

// Newton's method on the information of the free parameters, with step
// halving when log L would fall, from `start` when it has the fit's number
// of parameters (else the log-odds start). Converged when the largest
// |gradient| is below 1e-8 or the Newton step below 1e-10; a step that
// stays above 1e-3 while the gradient vanishes, or parameters that run off
// while log L still rises, is a likelihood without a finite maximum.
PolyFit Maximise(Workers& workers, ProgressMeter& meter, RaschModel model,
                 const PolytomousDesign& d, bool standard_errors, std::vector<double> start,
                 int& iterations_told) {
  PolyFit f = CheckDesign(model, d);
  if (f.reason != CmlNoEstimate::kNone) return f;
  const Parameters par(model, d);
  f.free = static_cast<int>(par.free);
  std::vector<double> eta = start.size() == par.free ? std::move(start) : StartOf(par, d);
  const auto evaluate = [&](std::span<const double> e, bool with_information) {
    const std::vector<double> u = par.UOf(e);
    return ComputePolytomousDerivatives(workers, par.BetaOf(d, u), d, with_information);
  };
  const std::size_t n = par.free;
  PolytomousDerivatives at = evaluate(eta, true);
  std::unique_ptr<Cholesky> factor;
  bool fresh = false;  // the factor is of the information at eta
  const auto refresh = [&] {
    if (at.Information.empty()) at = evaluate(eta, true);
    factor =
        std::make_unique<Cholesky>(workers, par.InformationOf(d, std::move(at.Information)), n);
    at.Information.clear();
    fresh = true;
  };
  refresh();
  double last_gradient = HUGE_VAL;
  for (int iteration = 1;; ++iteration) {
    const std::vector<double> g = par.GradientOf(d, at.Gradient);
    f.max_gradient = MaxAbs(g);
    f.log_likelihood = at.LogLikelihood;
    f.iterations = iteration - 1;
    // The factor of an earlier point serves while each step cuts the
    // gradient at least by half (a step without the information costs a
    // small part of one with it); the end is judged with the information there.
    // Without standard errors a stale factor serves to judge it too.
    const bool ending = f.max_gradient < 1e-8 && standard_errors;
    if (!fresh && (f.max_gradient > last_gradient / 2 || ending)) refresh();
    if (!factor->ok()) {
      f.reason = MaxAbs(eta) > 20 ? CmlNoEstimate::kNoFiniteMaximum : CmlNoEstimate::kNotPositive;
      return f;
    }
    std::vector<double> step = g;
    factor->Solve(step);
    if (!fresh && standard_errors && MaxAbs(step) < 1e-10) {
      refresh();
      step = g;
      factor->Solve(step);
    }
    if (f.max_gradient < 1e-8 || MaxAbs(step) < 1e-10) {
      if (MaxAbs(step) > 1e-3) {
        f.reason = CmlNoEstimate::kNoFiniteMaximum;
        return f;
      }
      if (standard_errors) f.covariance_u = par.CovarianceOfU(InverseOf(workers, *factor, n));
      break;
    }
    if (iteration > kCmlMaxIterations) {
      f.reason = MaxAbs(eta) > 20 ? CmlNoEstimate::kNoFiniteMaximum : CmlNoEstimate::kNotConverged;
      return f;
    }
    double length = 1;
    for (int halving = 0;; ++halving) {
      std::vector<double> next = eta;
      for (std::size_t a = 0; a < n; ++a) next[a] += length * step[a];
      PolytomousDerivatives there = evaluate(next, false);
      const double slack = 1e-12 * std::max(1.0, std::abs(at.LogLikelihood));
      if (there.LogLikelihood >= at.LogLikelihood - slack || halving == 30) {
        eta = std::move(next);
        at = std::move(there);
        break;
      }
      length /= 2;
    }
    fresh = false;
    last_gradient = f.max_gradient;
    meter.Report(ProgressStage::kCmlEstimates, static_cast<std::uint64_t>(++iterations_told), 0);
  }
  f.eta = eta;
  f.u = par.UOf(eta);
  return f;
}

// The analysed score of every subject of the table: the categories of its
// answers to the items in the analysis.
std::vector<std::uint32_t> AnalysedScores(Workers& workers, const ResponseTable& table,
                                          std::span<const std::uint32_t> items,
                                          std::span<const std::uint8_t> base) {
  std::vector<std::uint32_t> score(table.SubjectCount, 0);
  workers.For(table.SubjectCount, std::size_t{table.SubjectCount} * items.size(),
              [&](std::size_t begin, std::size_t end) {
                for (std::size_t s = begin; s < end; ++s) {
                  for (std::size_t p = 0; p < items.size(); ++p) {
                    const std::uint8_t x = table.Answer(s, items[p]);
                    if (x != kMissingAnswer) score[s] += x - base[p];
                  }
                }
              });
  return score;
}

// R's median of the scores, from their numbers by score.
double MedianScore(const std::vector<std::uint64_t>& by_score, std::uint64_t n) {
  const auto at = [&](std::uint64_t rank) {
    std::uint64_t below = 0;
    for (std::size_t r = 0; r + 1 < by_score.size(); ++r) {
      below += by_score[r];
      if (rank < below) return static_cast<double>(r);
    }
    return static_cast<double>(by_score.size() - 1);
  };
  return n % 2 == 1 ? at(n / 2) : (at(n / 2 - 1) + at(n / 2)) / 2;
}

// The items of a fit and their categories.
struct CategoryItems {
  std::vector<std::uint32_t> numbers;
  std::vector<std::uint8_t> base, top;
};

CategoryItems Restricted(const CategoryItems& all, std::span<const std::uint32_t> kept) {
  CategoryItems out;
  for (std::size_t p = 0, q = 0; p < all.numbers.size() && q < kept.size(); ++p) {
    if (all.numbers[p] != kept[q]) continue;
    out.numbers.push_back(all.numbers[p]);
    out.base.push_back(all.base[p]);
    out.top.push_back(all.top[p]);
    ++q;
  }
  return out;
}

// Whether the items are strongly connected by the edges i -> j of the
// subjects that count (score strictly between 0 and its greatest) with i
// above its category 0 and j below its top: a unit of score can pass from
// i to j. When some set of items has no edge into it, every such subject
// already has as much of its score on that set as it can, and the
// likelihood grows without bound as those items get easier. The edges of
// the first subjects most often connect the items already; otherwise those
// of all are taken.
bool ItemsConnected(Workers& workers, const ResponseTable& table, const CategoryItems& items,
                    std::span<const std::uint8_t> in_fit) {
  const std::size_t k = items.numbers.size(), words = (k + 63) / 64, n = table.SubjectCount;
  constexpr std::size_t kPiece = 4096, kFirstSubjects = 256;
  // The edges of the subjects begin..end-1.
  const auto edges_over = [&](std::size_t begin, std::size_t end) {
    std::vector<std::uint64_t> edges(k * words, 0), below(words);
    std::vector<std::uint32_t> above;
    for (std::size_t s = begin; s < end; ++s) {
      if (!in_fit[s]) continue;
      std::fill(below.begin(), below.end(), 0);
      above.clear();
      std::uint32_t r = 0, most = 0;
      for (std::size_t p = 0; p < k; ++p) {
        const std::uint8_t x = table.Answer(s, items.numbers[p]);
        if (x == kMissingAnswer) continue;
        const std::uint32_t h = x - items.base[p];
        r += h, most += items.top[p];
        if (h > 0) above.push_back(static_cast<std::uint32_t>(p));
        if (h < items.top[p]) below[p / 64] |= std::uint64_t{1} << (p % 64);
      }
      if (r == 0 || r == most) continue;
      for (std::uint32_t p : above) {
        for (std::size_t w = 0; w < words; ++w) edges[p * words + w] |= below[w];
      }
    }
    return edges;
  };
  std::vector<std::uint64_t> edges(k * words, 0);
  const auto reaches_all = [&](bool reversed) {
    std::vector<char> seen(k, 0);
    std::vector<std::size_t> stack{0};
    seen[0] = 1;
    std::size_t reached = 1;
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      for (std::size_t j = 0; j < k; ++j) {
        const std::size_t from = reversed ? j : i, to = reversed ? i : j;
        if (seen[j] || !((edges[from * words + to / 64] >> (to % 64)) & 1)) continue;
        seen[j] = 1;
        ++reached;
        stack.push_back(j);
      }
    }
    return reached == k;
  };
  const auto connected = [&] { return reaches_all(false) && reaches_all(true); };
  if (n == 0) return false;
  // Edges are only ever added: the first few subjects' graph is most often
  // connected already, and the rest are looked at only when it is not.
  const std::size_t first = std::min(n, kFirstSubjects);
  edges = edges_over(0, first);
  if (connected()) return true;
  const std::size_t pieces = (n - first + kPiece - 1) / kPiece;
  std::vector<std::vector<std::uint64_t>> rest(pieces);
  workers.ForEach(pieces, (n + 1) * k, [&](std::size_t i) {
    rest[i] = edges_over(first + i * kPiece, std::min(n, first + (i + 1) * kPiece));
  });
  for (std::size_t i = 0; i < pieces; ++i) {
    for (std::size_t w = 0; w < edges.size(); ++w) edges[w] |= rest[i][w];
  }
  return connected();
}

// A design with the items' categories only: what the parameters need.
PolytomousDesign ShapeOf(const CategoryItems& items) {
  PolytomousDesign shape;
  shape.Top.assign(items.top.begin(), items.top.end());
  shape.Offset.assign(items.top.size() + 1, 0);
  for (std::size_t p = 0; p < items.top.size(); ++p)
    shape.Offset[p + 1] = shape.Offset[p] + items.top[p];
  return shape;
}

// The free parameters of a fit of `kept` (some of `items`) nearest the
// estimates `u` of a fit of `items`: their betas, normalised again.
std::vector<double> StartFrom(RaschModel model, const CategoryItems& items,
                              std::span<const double> u, const CategoryItems& kept) {
  const PolytomousDesign from = ShapeOf(items), to = ShapeOf(kept);
  const std::vector<double> beta = Parameters(model, from).BetaOf(from, u);
  std::vector<double> sub;  // the kept items' betas, and sum h over them
  double weight = 0;
  for (std::size_t p = 0, q = 0; p < items.numbers.size() && q < kept.numbers.size(); ++p) {
    if (items.numbers[p] != kept.numbers[q]) continue;
    for (std::size_t h = 1; h <= items.top[p]; ++h) {
      sub.push_back(beta[from.Offset[p] + h - 1]);
      weight += static_cast<double>(h);
    }
    ++q;
  }
  const Parameters par(model, to);
  std::vector<double> eta(par.free);
  if (model == RaschModel::kPartialCredit) {
    // Shift theta so that the betas sum to 0 again: beta_jh - h c.
    double sum = 0;
    for (double b : sub) sum += b;
    const double c = sum / weight;
    for (std::size_t p = 0, x = 0; p < kept.top.size(); ++p) {
      for (std::size_t h = 1; h <= kept.top[p]; ++h, ++x) sub[x] -= c * static_cast<double>(h);
    }
    for (std::size_t a = 0; a < par.free; ++a) eta[a] = -sub[a + 1];
    return eta;
  }
  // Eta_j = -beta_j1, Omega_h = -beta_jh - h Eta_j; the Etas centred.
  const std::size_t k = kept.top.size(), m = par.top;
  std::vector<double> location(k);
  double mean = 0;
  for (std::size_t p = 0; p < k; ++p)
    mean += (location[p] = -sub[to.Offset[p]]) / static_cast<double>(k);
  for (std::size_t p = 1; p < k; ++p) eta[p - 1] = location[p] - mean;
  for (std::size_t h = 2; h <= m; ++h) {
    eta[k - 1 + h - 2] = -sub[h - 1] - static_cast<double>(h) * location[0];
  }
  return eta;
}

PolyFit FitOf(Workers& workers, ProgressMeter& meter, RaschModel model, const ResponseTable& table,
              const CategoryItems& items, std::span<const std::uint8_t> in_fit,
              bool standard_errors, std::vector<double> start, int& iterations_told) {
  if (items.numbers.size() < 2) {
    PolyFit f;
    f.reason = CmlNoEstimate::kTooFewItems;
    return f;
  }
  const PolytomousDesign d =
      BuildPolytomousDesign(workers, table, items.numbers, items.base, items.top, in_fit);
  PolyFit checked = CheckDesign(model, d);
  if (checked.reason == CmlNoEstimate::kNone && !ItemsConnected(workers, table, items, in_fit)) {
    checked.reason = CmlNoEstimate::kNoFiniteMaximum;
  }
  if (checked.reason != CmlNoEstimate::kNone) return checked;
  return Maximise(workers, meter, model, d, standard_errors, std::move(start), iterations_told);
}

// Andersen's test at the median: an item is left out when a group, its
// subjects set aside counted, lacks a category of the item (the partial
// credit model) or its lowest or highest category (the rating scale model).
AndersenTest TestOf(Workers& workers, ProgressMeter& meter, RaschModel model,
                    const ResponseTable& table, const CategoryItems& items,
                    std::span<const std::uint8_t> valid, const PolyFit& whole,
                    int& iterations_told) {
  const std::size_t n = table.SubjectCount, k = items.numbers.size();
  const std::vector<std::uint32_t> score =
      AnalysedScores(workers, table, items.numbers, items.base);
  std::uint32_t most = 0;
  for (std::uint8_t t : items.top) most += t;
  std::vector<std::uint64_t> by_score(std::size_t{most} + 1, 0);
  for (std::uint32_t r : score) ++by_score[r];
  AndersenTest t;
  t.Median = MedianScore(by_score, n);
  std::vector<std::uint8_t> group(n);
  for (std::size_t s = 0; s < n; ++s) {
    group[s] = score[s] <= t.Median ? 0 : 1;
    (group[s] == 0 ? t.Low : t.High) += 1;
  }
  // Each group's answers in each category of each item, in pieces of the
  // subjects on the threads (whole numbers: any order of adding gives the
  // same).
  std::vector<std::size_t> offset(k + 1, 0);
  for (std::size_t p = 0; p < k; ++p) offset[p + 1] = offset[p] + items.top[p] + 1u;
  constexpr std::size_t kPiece = 4096;
  const std::size_t pieces = (n + kPiece - 1) / kPiece, width = offset[k];
  std::vector<std::vector<std::uint64_t>> counts(pieces);  // low's, then high's
  workers.ForEach(pieces, n * k, [&](std::size_t piece) {
    std::vector<std::uint64_t>& c = counts[piece];
    c.assign(2 * width, 0);
    for (std::size_t s = piece * kPiece; s < std::min(n, (piece + 1) * kPiece); ++s) {
      std::uint64_t* used = c.data() + group[s] * width;
      for (std::size_t p = 0; p < k; ++p) {
        const std::uint8_t x = table.Answer(s, items.numbers[p]);
        if (x != kMissingAnswer) ++used[offset[p] + x - items.base[p]];
      }
    }
  });
  std::vector<std::uint64_t> used(2 * width, 0);
  for (const std::vector<std::uint64_t>& c : counts) {
    for (std::size_t x = 0; x < used.size(); ++x) used[x] += c[x];
  }
  std::vector<std::uint32_t> kept;
  for (std::size_t p = 0; p < k; ++p) {
    bool keep = true;
    for (std::size_t g = 0; g < 2; ++g) {
      const std::uint64_t* u = used.data() + g * width + offset[p];
      if (model == RaschModel::kPartialCredit) {
        for (std::size_t h = 0; h <= items.top[p]; ++h) keep = keep && u[h] != 0;
      } else {
        keep = keep && u[0] != 0 && u[items.top[p]] != 0;
      }
    }
    (keep ? kept : t.ItemsLeftOut).push_back(items.numbers[p]);
  }
  t.ItemsKept = static_cast<std::uint32_t>(kept.size());
  if (kept.size() < 2) {
    t.NoEstimate = CmlNoEstimate::kTooFewItems;
    return t;
  }
  const CategoryItems fit_items = Restricted(items, kept);
  PolyFit all = whole;
  if (!t.ItemsLeftOut.empty()) {
    all = FitOf(workers, meter, model, table, fit_items, valid, false,
                StartFrom(model, items, whole.u, fit_items), iterations_told);
  }
  std::vector<std::uint8_t> in_group(n);
  PolyFit parts[2];
  for (int g = 0; g < 2; ++g) {
    for (std::size_t s = 0; s < n; ++s) in_group[s] = valid[s] && group[s] == g;
    // From the whole's estimates, when the parameters are the same.
    parts[g] =
        FitOf(workers, meter, model, table, fit_items, in_group, false, all.eta, iterations_told);
  }
  for (const PolyFit* f : {&all, &parts[0], &parts[1]}) {
    if (f->reason != CmlNoEstimate::kNone) {
      t.NoEstimate = f->reason;
      return t;
    }
  }
  t.LogLikelihoodWhole = all.log_likelihood;
  t.LogLikelihoodLow = parts[0].log_likelihood;
  t.LogLikelihoodHigh = parts[1].log_likelihood;
  const GroupLikelihood groups[] = {{parts[0].log_likelihood, parts[0].free},
                                    {parts[1].log_likelihood, parts[1].free}};
  t.Test = AndersenLikelihoodRatio(all.log_likelihood, all.free, groups);
  return t;
}

// The linear functions of u that the results report.
Linear ThresholdOf(const Parameters& par, const PolytomousDesign& d, std::size_t p, std::size_t h) {
  if (par.model == RaschModel::kPartialCredit) {
    const std::size_t x = d.Offset[p] + h - 1;
    Linear f{{x, -1.0}};
    if (h >= 2) f.push_back({x - 1, 1.0});
    return f;
  }
  Linear f{{p, 1.0}};
  if (h >= 2) f.push_back({par.items + h - 2, 1.0});
  if (h >= 3) f.push_back({par.items + h - 3, -1.0});
  return f;
}

Linear LocationOf(const Parameters& par, const PolytomousDesign& d, std::size_t p) {
  if (par.model == RaschModel::kPartialCredit) {
    return {{d.Offset[p + 1] - 1, -1.0 / static_cast<double>(d.Top[p])}};
  }
  Linear f{{p, 1.0}};
  if (par.top >= 2) f.push_back({par.items + par.top - 2, 1.0 / static_cast<double>(par.top)});
  return f;
}

Linear SharedOf(const Parameters& par, std::size_t h) {
  Linear f;
  const std::size_t m = par.top;
  const auto omega = [&](std::size_t l, double c) {
    if (l >= 2) f.push_back({par.items + l - 2, c});
  };
  omega(h, 1.0);
  omega(h - 1, -1.0);
  omega(m, -1.0 / static_cast<double>(m));
  return f;
}

void Report(const ResponseTable& table, const PolytomousScreening& screening,
            const CategoryItems& items, const PolyFit& f, PolytomousCml& out) {
  const PolytomousDesign shape = ShapeOf(items);
  const Parameters par(screening.Model, shape);
  const std::size_t nu = par.free + 1;
  const std::vector<double> beta = par.BetaOf(shape, f.u);
  const std::size_t j_count = table.ItemCount + std::size_t{1};
  out.Beta.assign(j_count, {});
  out.Threshold.assign(j_count, {});
  out.ThresholdSe.assign(j_count, {});
  out.Location.assign(j_count, std::numeric_limits<double>::quiet_NaN());
  out.LocationSe.assign(j_count, std::numeric_limits<double>::quiet_NaN());
  for (std::size_t p = 0; p < items.numbers.size(); ++p) {
    const std::uint32_t j = items.numbers[p];
    for (std::size_t h = 1; h <= items.top[p]; ++h) {
      out.Beta[j].push_back(beta[shape.Offset[p] + h - 1]);
      const Linear t = ThresholdOf(par, shape, p, h);
      out.Threshold[j].push_back(ValueOf(t, f.u));
      out.ThresholdSe[j].push_back(SeOf(t, f.covariance_u, nu));
    }
    const Linear l = LocationOf(par, shape, p);
    out.Location[j] = ValueOf(l, f.u);
    out.LocationSe[j] = SeOf(l, f.covariance_u, nu);
  }
  if (par.model == RaschModel::kRatingScale) {
    for (std::size_t h = 1; h <= par.top; ++h) {
      const Linear s = SharedOf(par, h);
      out.SharedThreshold.push_back(ValueOf(s, f.u));
      out.SharedThresholdSe.push_back(SeOf(s, f.covariance_u, nu));
    }
  }
  out.Eta = f.eta;
  for (std::size_t a = 0; a < par.free; ++a) {
    out.EtaSe.push_back(std::sqrt(std::max(0.0, f.covariance_u[(a + 1) * nu + a + 1])));
  }
  out.LogLikelihood = f.log_likelihood;
  out.Parameters = f.free;
  out.Iterations = f.iterations;
  out.MaxGradient = f.max_gradient;
}

}  // namespace

PolytomousCml EstimatePolytomousCml(Workers& workers, MemoryBudget& memory, ProgressMeter& meter,
                                    const ResponseTable& table,
                                    const PolytomousScreening& screening) {
  CategoryItems items;
  for (std::uint32_t j = 1; j <= table.ItemCount; ++j) {
    if (!screening.ActiveItems.BitsIsSet(j)) continue;
    items.numbers.push_back(j);
    items.base.push_back(screening.Base[j]);
    items.top.push_back(screening.Top[j]);
  }
  std::uint64_t betas = 0;
  for (std::uint8_t t : items.top) betas += t;
  // The information of the betas and of the free parameters, its factor,
  // the inverse and the covariances; with missing answers, the blocks'
  // information matrices too.
  const std::uint64_t matrices = 6 + (table.Complete() ? 0 : kPolytomousBlocks);
  const MemoryCharge charge(memory, matrices * sizeof(double) * (betas + 4) * (betas + 4));
  std::vector<std::uint8_t> valid(table.SubjectCount, 0);
  for (std::size_t s = 0; s < valid.size(); ++s) {
    valid[s] = screening.SubjectStatus[s] == TableStatus::kAnalysed;
  }
  int told = 0;
  const PolyFit whole = FitOf(workers, meter, screening.Model, table, items, valid, true, {}, told);
  PolytomousCml out;
  if (whole.reason != CmlNoEstimate::kNone) {
    out.NoEstimate = whole.reason;
    out.NoEstimateItem = whole.position == 0 ? 0 : items.numbers[whole.position - 1];
    return out;
  }
  Report(table, screening, items, whole, out);
  out.LikelihoodRatio = TestOf(workers, meter, screening.Model, table, items, valid, whole, told);
  return out;
}

PolytomousFitOver EstimatePolytomousCmlOver(
    Workers& workers, ProgressMeter& meter, RaschModel model, const ResponseTable& table,
    std::span<const std::uint32_t> items, std::span<const std::uint8_t> base,
    std::span<const std::uint8_t> top, std::span<const std::uint8_t> in_fit, bool standard_errors,
    bool centred, std::vector<double> start) {
  CategoryItems fit_items;
  fit_items.numbers.assign(items.begin(), items.end());
  fit_items.base.assign(base.begin(), base.end());
  fit_items.top.assign(top.begin(), top.end());
  const PolytomousDesign shape = ShapeOf(fit_items);
  const Parameters par(model, shape);
  PolytomousFitOver out;
  out.Parameters = static_cast<int>(par.free);
  int told = 0;
  const PolyFit f = FitOf(workers, meter, model, table, fit_items, in_fit, standard_errors,
                          std::move(start), told);
  CmlEstimate& e = out.Estimate;
  e.NoEstimate = f.reason;
  if (f.reason != CmlNoEstimate::kNone) {
    if (f.position != 0) {
      e.Item = f.position - 1;
      out.NoEstimateItem = items[f.position - 1];
    }
    return out;
  }
  const std::size_t nu = par.free + 1;
  // The mean location, a linear function of u, its terms in index order.
  std::vector<double> mean_of(nu, 0.0);
  if (centred) {
    for (std::size_t p = 0; p < items.size(); ++p) {
      for (const auto& [i, c] : LocationOf(par, shape, p))
        mean_of[i] += c / static_cast<double>(items.size());
    }
  }
  for (std::size_t p = 0; p < items.size(); ++p) {
    Linear l = LocationOf(par, shape, p);
    if (centred) {
      std::vector<double> c(nu, 0.0);
      for (const auto& [i, a] : l) c[i] += a;
      l.clear();
      for (std::size_t i = 0; i < nu; ++i) {
        if (c[i] != mean_of[i]) l.push_back({i, c[i] - mean_of[i]});
      }
    }
    e.Difficulty.push_back(ValueOf(l, f.u));
    if (standard_errors) e.Se.push_back(SeOf(l, f.covariance_u, nu));
  }
  e.LogLikelihood = f.log_likelihood;
  e.Iterations = f.iterations;
  e.MaxGradient = f.max_gradient;
  out.Eta = f.eta;
  return out;
}

}  // namespace prox

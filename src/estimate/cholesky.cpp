#include "estimate/cholesky.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/parallel.h"
#include "estimate/dot_tile.h"
#include "estimate/triangle_rows.h"

namespace prox {

// When n is a multiple of 4 the matrix's own storage holds L (the upper
// triangle is never read); otherwise L is padded in storage of its own.
Cholesky::Cholesky(Workers& workers, std::vector<double> a, std::size_t n)
    : workers_(&workers), n_(n), stride_((n + 3) / 4 * 4) {
  if (stride_ == n) {
    l_ = std::move(a);
  } else {
    l_.assign(stride_ * stride_, 0.0);
    for (std::size_t i = 0; i < stride_; ++i) {
      for (std::size_t j = 0; j <= i; ++j) l_[i * stride_ + j] = i < n ? a[i * n + j] : (i == j);
    }
  }
  ok_ = Factor();
}

// Left-looking by panels of kPanel columns. The panel first loses the
// products of the columns before it, tile by tile; then its diagonal block
// is finished, four columns at a time, each block of four losing the
// products of the panel's columns before it, then column by column the few
// terms inside the block; then, the same way, the rows below the block,
// which need only the block and themselves. The first and the last step
// share the rows out among threads. Every element is computed whole by one
// thread, in the same order whatever their number.
namespace {
constexpr std::size_t kPanel = 64;
}  // namespace

bool Cholesky::Factor() {
  const std::size_t p = stride_;
  for (std::size_t jb = 0; jb < p; jb += kPanel) {
    const std::size_t width = std::min(kPanel, p - jb);
    if (jb > 0) SubtractEarlierColumns(jb, width);
    if (!FinishDiagonalBlock(jb, width)) return false;
    const std::size_t below = jb + width;
    workers_->For((p - below) / 4, (p - below) * width * width / 8,
                  [&](std::size_t begin, std::size_t end) {
                    for (std::size_t t = begin; t < end; ++t) FinishRows(jb, width, below + 4 * t);
                  });
  }
  return true;
}

// From the panel's lower part (columns jb .. jb+width-1, rows from jb), the
// products of the columns before jb; a product costs about a quarter step.
void Cholesky::SubtractEarlierColumns(std::size_t jb, std::size_t width) {
  const std::size_t p = stride_;
  workers_->For((p - jb) / 4, (p - jb) * width * jb / 4, [&](std::size_t begin, std::size_t end) {
    double s[4][4];
    for (std::size_t t = begin; t < end; ++t) {
      const std::size_t ib = jb + 4 * t;
      for (std::size_t cb = jb; cb < jb + width && cb <= ib; cb += 4) {
        DotTile(&l_[ib * p], p, &l_[cb * p], p, jb, s);
        for (std::size_t u = 0; u < 4; ++u) {
          for (std::size_t v = 0; v < 4 && cb + v <= ib + u; ++v)
            l_[(ib + u) * p + cb + v] -= s[u][v];
        }
      }
    }
  });
}

bool Cholesky::FinishDiagonalBlock(std::size_t jb, std::size_t width) {
  const std::size_t p = stride_, end = jb + width;
  double s[4][4];
  for (std::size_t sb = jb; sb < end; sb += 4) {
    for (std::size_t ib = sb; sb > jb && ib < end; ib += 4) {
      DotTile(&l_[ib * p + jb], p, &l_[sb * p + jb], p, sb - jb, s);
      for (std::size_t u = 0; u < 4; ++u) {
        for (std::size_t v = 0; v < 4 && sb + v <= ib + u; ++v)
          l_[(ib + u) * p + sb + v] -= s[u][v];
      }
    }
    for (std::size_t j = sb; j < sb + 4; ++j) {
      double pivot = l_[j * p + j];
      for (std::size_t t = sb; t < j; ++t) pivot -= l_[j * p + t] * l_[j * p + t];
      if (!(pivot > 0)) return false;
      const double d = std::sqrt(pivot);
      l_[j * p + j] = d;
      for (std::size_t i = j + 1; i < end; ++i) {
        double x = l_[i * p + j];
        for (std::size_t t = sb; t < j; ++t) x -= l_[i * p + t] * l_[j * p + t];
        l_[i * p + j] = x / d;
      }
    }
  }
  return true;
}

// Rows ib .. ib+3, below the diagonal block, in the panel's columns.
void Cholesky::FinishRows(std::size_t jb, std::size_t width, std::size_t ib) {
  const std::size_t p = stride_;
  double s[4][4];
  for (std::size_t sb = jb; sb < jb + width; sb += 4) {
    if (sb > jb) {
      DotTile(&l_[ib * p + jb], p, &l_[sb * p + jb], p, sb - jb, s);
      for (std::size_t u = 0; u < 4; ++u) {
        for (std::size_t v = 0; v < 4; ++v) l_[(ib + u) * p + sb + v] -= s[u][v];
      }
    }
    for (std::size_t j = sb; j < sb + 4; ++j) {
      const double d = l_[j * p + j];
      for (std::size_t i = ib; i < ib + 4; ++i) {
        double x = l_[i * p + j];
        for (std::size_t t = sb; t < j; ++t) x -= l_[i * p + t] * l_[j * p + t];
        l_[i * p + j] = x / d;
      }
    }
  }
}

void Cholesky::Solve(std::vector<double>& b) const {
  const std::size_t p = stride_;
  for (std::size_t i = 0; i < n_; ++i) {
    double x = b[i];
    for (std::size_t t = 0; t < i; ++t) x -= l_[i * p + t] * b[t];
    b[i] = x / l_[i * p + i];
  }
  for (std::size_t i = n_; i-- > 0;) {
    b[i] /= l_[i * p + i];
    for (std::size_t t = 0; t < i; ++t) b[t] -= l_[i * p + t] * b[i];
  }
}

// diag(A^-1)_c = sum over j of M_jc^2 with M = L^-1, from L M = I column
// block by column block: M_jc = (delta_jc - sum over t < j of L_jt M_tc) / L_jj.
// The blocks are independent, so they are shared out among threads, each
// with its four columns of M, kept by columns so the sums over t are
// contiguous.
std::vector<double> Cholesky::InverseDiagonal() const {
  const std::size_t p = stride_;
  std::vector<double> diagonal(n_);
  // Block cb costs about 2 (p - cb)^2 products.
  ForEachTriangleRow(*workers_, p / 4, p * p * p / 6, [&](std::size_t block) {
    const std::size_t cb = 4 * block;
    std::vector<double> m(4 * p, 0.0);  // column c of M at [(c - cb) * p + j]
    double s[4][4];
    for (std::size_t jb = cb; jb < p; jb += 4) {
      DotTile(&l_[jb * p + cb], p, &m[cb], p, jb - cb, s);
      for (std::size_t u = 0; u < 4; ++u) {
        const std::size_t j = jb + u;
        for (std::size_t v = 0; v < 4; ++v) {
          const std::size_t c = cb + v;
          double x = (j == c) - s[u][v];
          for (std::size_t t = jb; t < j; ++t) x -= l_[j * p + t] * m[v * p + t];
          m[v * p + j] = x / l_[j * p + j];
        }
      }
    }
    for (std::size_t c = cb; c < cb + 4 && c < n_; ++c) {
      double sum = 0;
      for (std::size_t j = c; j < p; ++j) sum += m[(c - cb) * p + j] * m[(c - cb) * p + j];
      diagonal[c] = sum;
    }
  });
  return diagonal;
}

}  // namespace prox

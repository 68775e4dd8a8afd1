#include "estimate/cholesky.h"

#include <cmath>

#include "estimate/dot_tile.h"

namespace prox {

Cholesky::Cholesky(const std::vector<double>& a, std::size_t n)
    : n_(n), stride_((n + 3) / 4 * 4), l_(stride_ * stride_, 0.0) {
  for (std::size_t i = 0; i < stride_; ++i) {
    for (std::size_t j = 0; j <= i; ++j) l_[i * stride_ + j] = i < n ? a[i * n + j] : (i == j);
  }
  ok_ = Factor();
}

// Left-looking by panels of four columns: the panel first loses the products
// of the columns before it, tile by tile, then is finished column by column
// with the few terms inside the panel.
bool Cholesky::Factor() {
  const std::size_t p = stride_;
  double s[4][4];
  for (std::size_t jb = 0; jb < p; jb += 4) {
    for (std::size_t ib = jb; jb > 0 && ib < p; ib += 4) {
      DotTile(&l_[ib * p], p, &l_[jb * p], p, jb, s);
      for (std::size_t u = 0; u < 4; ++u) {
        for (std::size_t v = 0; v < 4 && jb + v <= ib + u; ++v)
          l_[(ib + u) * p + jb + v] -= s[u][v];
      }
    }
    for (std::size_t j = jb; j < jb + 4; ++j) {
      double pivot = l_[j * p + j];
      for (std::size_t t = jb; t < j; ++t) pivot -= l_[j * p + t] * l_[j * p + t];
      if (!(pivot > 0)) return false;
      const double d = std::sqrt(pivot);
      l_[j * p + j] = d;
      for (std::size_t i = j + 1; i < p; ++i) {
        double x = l_[i * p + j];
        for (std::size_t t = jb; t < j; ++t) x -= l_[i * p + t] * l_[j * p + t];
        l_[i * p + j] = x / d;
      }
    }
  }
  return true;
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
// M is kept by columns so the sums over t are contiguous.
std::vector<double> Cholesky::InverseDiagonal() const {
  const std::size_t p = stride_;
  std::vector<double> m(p * p, 0.0), diagonal(n_);
  double s[4][4];
  for (std::size_t cb = 0; cb < p; cb += 4) {
    for (std::size_t jb = cb; jb < p; jb += 4) {
      DotTile(&l_[jb * p + cb], p, &m[cb * p + cb], p, jb - cb, s);
      for (std::size_t u = 0; u < 4; ++u) {
        const std::size_t j = jb + u;
        for (std::size_t v = 0; v < 4; ++v) {
          const std::size_t c = cb + v;
          double x = (j == c) - s[u][v];
          for (std::size_t t = jb; t < j; ++t) x -= l_[j * p + t] * m[c * p + t];
          m[c * p + j] = x / l_[j * p + j];
        }
      }
    }
    for (std::size_t c = cb; c < cb + 4 && c < n_; ++c) {
      double sum = 0;
      for (std::size_t j = c; j < p; ++j) sum += m[c * p + j] * m[c * p + j];
      diagonal[c] = sum;
    }
  }
  return diagonal;
}

}  // namespace prox

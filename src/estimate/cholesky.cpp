#include "estimate/cholesky.h"

#include <cmath>

namespace prox {
namespace {

// The dot product of a[0 .. n) and b[0 .. n), in four partial sums.
double Dot(const double* a, const double* b, std::size_t n) {
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  std::size_t t = 0;
  for (; t + 4 <= n; t += 4) {
    s0 += a[t] * b[t];
    s1 += a[t + 1] * b[t + 1];
    s2 += a[t + 2] * b[t + 2];
    s3 += a[t + 3] * b[t + 3];
  }
  for (; t < n; ++t) s0 += a[t] * b[t];
  return (s0 + s1) + (s2 + s3);
}

}  // namespace

bool CholeskyFactor(std::vector<double>& a, std::size_t n) {
  for (std::size_t j = 0; j < n; ++j) {
    double* row_j = &a[j * n];
    const double pivot = row_j[j] - Dot(row_j, row_j, j);
    if (!(pivot > 0)) return false;
    row_j[j] = std::sqrt(pivot);
    for (std::size_t i = j + 1; i < n; ++i) {
      double* row_i = &a[i * n];
      row_i[j] = (row_i[j] - Dot(row_i, row_j, j)) / row_j[j];
    }
  }
  return true;
}

void CholeskySolve(const std::vector<double>& l, std::size_t n, std::vector<double>& b) {
  for (std::size_t i = 0; i < n; ++i) b[i] = (b[i] - Dot(&l[i * n], b.data(), i)) / l[i * n + i];
  for (std::size_t i = n; i-- > 0;) {
    double s = b[i];
    for (std::size_t j = i + 1; j < n; ++j) s -= l[j * n + i] * b[j];
    b[i] = s / l[i * n + i];
  }
}

// diag(A^-1)_i = sum over j of (L^-1)_ji^2. Row j of M = L^-1 comes from
// M_jc = -(sum over c <= t < j of L_jt M_tc) / L_jj, M_jj = 1 / L_jj; M is
// kept by columns (column c in m[c * n ..]) so each sum is contiguous.
std::vector<double> InverseDiagonal(const std::vector<double>& l, std::size_t n) {
  std::vector<double> m(n * n, 0.0), diagonal(n, 0.0);
  for (std::size_t c = 0; c < n; ++c) {
    double* column = &m[c * n];
    column[c] = 1.0 / l[c * n + c];
    for (std::size_t j = c + 1; j < n; ++j) {
      column[j] = -Dot(&l[j * n + c], &column[c], j - c) / l[j * n + j];
    }
    diagonal[c] = Dot(&column[c], &column[c], n - c);
  }
  return diagonal;
}

}  // namespace prox

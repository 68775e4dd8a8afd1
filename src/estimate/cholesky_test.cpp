/*
 * Checks the factor through what it yields, not against stored numbers. Seeded random matrices are
 * factored, unit vectors are solved, and each solution is multiplied back by the original matrix,
 * which should return the unit vector. The same solutions then supply the expected diagonal of the
 * inverse, so the two routes check each other.
 */
#include "estimate/cholesky.h"

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel.h"

namespace prox {
namespace {

// A random symmetric positive definite matrix: B B' + n I.
std::vector<double> RandomMatrix(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<double> b(n * n), a(n * n, 0.0);
  for (double& x : b) x = uniform(random);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      for (std::size_t t = 0; t < n; ++t) a[i * n + j] += b[i * n + t] * b[j * n + t];
    }
    // B B' alone may be singular; adding n keeps every eigenvalue at least n up to rounding, so
    // the pivots stay positive.
    a[i * n + i] += n;
  }
  return a;
}

TEST(CholeskyTest, SolvesAndInverts) {
  Workers workers(8);
  // Both storage paths run: 8 is factored in place, 5 is padded to 8. 101 is padded to 104, a
  // panel of 64 columns and one of 40.
  for (std::size_t n : {1, 2, 3, 4, 5, 7, 8, 13, 64, 101}) {
    const std::vector<double> a = RandomMatrix(n, static_cast<unsigned>(n));
    const Cholesky c(workers, a, n);
    ASSERT_TRUE(c.ok()) << "n " << n;
    // Columns of the identity, solved: the inverse, column by column.
    std::vector<double> diagonal = c.InverseDiagonal();
    for (std::size_t col = 0; col < n; ++col) {
      std::vector<double> x(n, 0.0);
      x[col] = 1;
      c.Solve(x);
      for (std::size_t i = 0; i < n; ++i) {
        double ax = 0;
        for (std::size_t j = 0; j < n; ++j) ax += a[i * n + j] * x[j];
        EXPECT_NEAR(ax, i == col, 1e-12) << "n " << n << " row " << i << " column " << col;
      }
      EXPECT_NEAR(diagonal[col], x[col], 1e-15) << "n " << n << " column " << col;
    }
  }
}

// Large enough for the panels' rows to be shared out among threads: a few
// columns of the inverse, solved, against the matrix.
TEST(CholeskyTest, SolvesAndInvertsLargeMatrices) {
  Workers workers(8);
  // A multiple of 4, so unpadded: eight panels of 64 columns and a last one of 8.
  const std::size_t n = 520;
  const std::vector<double> a = RandomMatrix(n, 520);
  const Cholesky c(workers, a, n);
  ASSERT_TRUE(c.ok());
  const std::vector<double> diagonal = c.InverseDiagonal();
  for (std::size_t col : {0u, 1u, 257u, 518u, 519u}) {
    std::vector<double> x(n, 0.0);
    x[col] = 1;
    c.Solve(x);
    for (std::size_t i = 0; i < n; ++i) {
      double ax = 0;
      for (std::size_t j = 0; j < n; ++j) ax += a[i * n + j] * x[j];
      ASSERT_NEAR(ax, i == col, 1e-12) << "row " << i << " column " << col;
    }
    EXPECT_NEAR(diagonal[col], x[col], 1e-15) << "column " << col;
  }
}

TEST(CholeskyTest, NotPositiveDefinite) {
  Workers workers(8);
  // The second pivots are 1 - 1 = 0 and 1 - 4 = -3; the third matrix fails at its first, -1. Zero
  // must fail too.
  const std::vector<double> singular = {1, 1, 1, 1}, indefinite = {1, 2, 2, 1}, negative = {-1};
  EXPECT_FALSE(Cholesky(workers, singular, 2).ok());
  EXPECT_FALSE(Cholesky(workers, indefinite, 2).ok());
  EXPECT_FALSE(Cholesky(workers, negative, 1).ok());
}

}  // namespace
}  // namespace prox

// Cholesky factorisation of a symmetric positive definite matrix and what
// the CML Newton step and its standard errors need from it.
//
// Matrices are n x n, row-major, in a std::vector<double> of n * n entries.
// The factor L (A = L L') is kept in the lower triangle; the strict upper
// triangle is left as it was. Sums run in a fixed order, so results are the
// same bit for bit from run to run.
#ifndef PROX_ESTIMATE_CHOLESKY_H_
#define PROX_ESTIMATE_CHOLESKY_H_

#include <cstddef>
#include <vector>

namespace prox {

// Replaces the lower triangle of a by L. False when a pivot is not positive
// (a not positive definite to working precision); a is then partly changed.
bool CholeskyFactor(std::vector<double>& a, std::size_t n);

// Solves L L' x = b in place of b.
void CholeskySolve(const std::vector<double>& l, std::size_t n, std::vector<double>& b);

// The diagonal of (L L')^-1.
std::vector<double> InverseDiagonal(const std::vector<double>& l, std::size_t n);

}  // namespace prox

#endif  // PROX_ESTIMATE_CHOLESKY_H_

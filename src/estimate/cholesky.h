// Cholesky factorisation of a symmetric positive definite matrix, and what
// the CML Newton step and its standard errors need from it: solving with it
// and the diagonal of the inverse.
//
// Dense, O(n^3 / 6) for the factor and for the inverse's diagonal, worked in
// 4 x 4 tiles (dot_tile.h) so that each matrix row is fetched a quarter as
// often, and shared out among threads for large n. Every sum runs in a fixed
// order: the same matrix gives the same bits, whatever the number of threads.
#ifndef PROX_ESTIMATE_CHOLESKY_H_
#define PROX_ESTIMATE_CHOLESKY_H_

#include <cstddef>
#include <vector>

namespace prox {

class Workers;

class Cholesky {
 public:
  // Factors the n x n matrix a (row-major, n * n entries, symmetric: only
  // its lower triangle is read) as L L'. A matrix moved in lends its
  // storage to L, which saves the copy of a large one. The work runs on
  // `workers`, which must outlive the factor.
  Cholesky(Workers& workers, std::vector<double> a, std::size_t n);

  // False when a pivot was not positive: a is not positive definite to
  // working precision, and nothing else may be called.
  bool ok() const { return ok_; }

  // Solves L L' x = b in place of b (n entries).
  void Solve(std::vector<double>& b) const;

  // The diagonal of (L L')^-1.
  std::vector<double> InverseDiagonal() const;

 private:
  bool Factor();
  // The steps of Factor for the panel of `width` columns that starts at jb.
  void SubtractEarlierColumns(std::size_t jb, std::size_t width);
  bool FinishDiagonalBlock(std::size_t jb, std::size_t width);
  void FinishRows(std::size_t jb, std::size_t width, std::size_t ib);

  Workers* workers_;
  std::size_t n_;
  std::size_t stride_;     // n rounded up to a multiple of 4
  std::vector<double> l_;  // L at [i * stride_ + j], j <= i; padded with the identity;
                           // the upper triangle unused
  bool ok_;
};

}  // namespace prox

#endif  // PROX_ESTIMATE_CHOLESKY_H_

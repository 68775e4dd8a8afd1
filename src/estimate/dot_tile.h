// The 4 x 4 dot products of four rows with four other rows: the kernel of
// the information matrix's product term and of the Cholesky factorisation.
// Each of the sixteen sums adds its terms in order, so results do not depend
// on how the caller splits its work.
#ifndef PROX_ESTIMATE_DOT_TILE_H_
#define PROX_ESTIMATE_DOT_TILE_H_

#include <cstddef>

namespace prox {

// out[u][v] = sum over t < n of a[u * a_stride + t] * b[v * b_stride + t].
void DotTile(const double* a, std::size_t a_stride, const double* b, std::size_t b_stride,
             std::size_t n, double out[4][4]);

}  // namespace prox

#endif  // PROX_ESTIMATE_DOT_TILE_H_

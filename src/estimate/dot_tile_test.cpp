/*
 * Compares the tile kernel with a plain loop at even and odd lengths, from the empty sum upwards.
 */
#include "estimate/dot_tile.h"

#include <vector>

#include <gtest/gtest.h>

namespace prox {
namespace {

// Small integers: every sum is exact, whatever the order of its terms.
TEST(DotTileTest, SixteenDotProductsForEveryLength) {
  for (std::size_t n : {0, 1, 2, 3, 7, 64, 101}) {
    // Unequal strides, both above n, expose a kernel that swaps them or steps by n; at n = 0 they
    // are 3 and 1.
    const std::size_t a_stride = n + 3, b_stride = n + 1;
    std::vector<double> a(4 * a_stride), b(4 * b_stride);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<double>(i % 7) - 3;
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<double>(i % 5) - 1;
    // Left unset: at n = 0 the kernel itself must write sixteen zeros.
    double out[4][4];
    DotTile(a.data(), a_stride, b.data(), b_stride, n, out);
    for (std::size_t u = 0; u < 4; ++u) {
      for (std::size_t v = 0; v < 4; ++v) {
        double want = 0;
        for (std::size_t t = 0; t < n; ++t) want += a[u * a_stride + t] * b[v * b_stride + t];
        EXPECT_EQ(out[u][v], want) << "n " << n << " (" << u << ", " << v << ")";
      }
    }
  }
}

}  // namespace
}  // namespace prox

#include "estimate/dot_tile.h"

#include <cstring>

namespace prox {
namespace {

// Two doubles in one register (SSE2 on x86-64, NEON on ARM), through the
// compilers' vector extension: g++ and clang++ both have it.
typedef double Pair __attribute__((vector_size(16)));

Pair Load(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// Each sum keeps two partial sums, of the even and of the odd terms, added
// at the end (then the odd last term, if any): a fixed order.
void DotTile(const double* a, std::size_t a_stride, const double* b, std::size_t b_stride,
             std::size_t n, double out[4][4]) {
  Pair s[4][4] = {};
  std::size_t t = 0;
  for (; t + 2 <= n; t += 2) {
    const Pair y0 = Load(b + t), y1 = Load(b + b_stride + t);
    const Pair y2 = Load(b + 2 * b_stride + t), y3 = Load(b + 3 * b_stride + t);
    for (std::size_t u = 0; u < 4; ++u) {
      const Pair x = Load(a + u * a_stride + t);
      s[u][0] += x * y0;
      s[u][1] += x * y1;
      s[u][2] += x * y2;
      s[u][3] += x * y3;
    }
  }
  for (std::size_t u = 0; u < 4; ++u) {
    for (std::size_t v = 0; v < 4; ++v) {
      double sum = s[u][v][0] + s[u][v][1];
      if (t < n) sum += a[u * a_stride + t] * b[v * b_stride + t];
      out[u][v] = sum;
    }
  }
}

}  // namespace prox

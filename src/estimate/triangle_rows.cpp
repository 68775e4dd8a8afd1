/*
 * Hands Workers::For pairs of rows, one from each end, as its units of work.
 */
#include "estimate/triangle_rows.h"

#include "base/parallel.h"

namespace prox {

void ForEachTriangleRow(Workers& workers, std::size_t n, std::size_t work,
                        const std::function<void(std::size_t i)>& row) {
  workers.For((n + 1) / 2, work, [&](std::size_t begin, std::size_t end) {
    for (std::size_t t = begin; t < end; ++t) {
      row(t);
      // With n = 5, row 2 is its own partner and must run once.
      if (n - 1 - t != t) row(n - 1 - t);
    }
  });
}

}  // namespace prox

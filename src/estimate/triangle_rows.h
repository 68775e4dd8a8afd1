// The rows of a triangular loop spread over threads (base/parallel.h), for
// the CML's matrices: row i of n costs about n - i (or its square), so each
// share takes rows from both ends in pairs, i and n - 1 - i, and the shares
// cost about the same. Each row must write results of its own only; then
// the outcome does not depend on the number of threads.
#ifndef PROX_ESTIMATE_TRIANGLE_ROWS_H_
#define PROX_ESTIMATE_TRIANGLE_ROWS_H_

#include <cstddef>
#include <functional>

namespace prox {

class Workers;

// Calls row(i) once for every i < n, and returns when all are done; `work`
// estimates the whole loop's cost, as Workers::For's; the rows run on
// `workers`.
void ForEachTriangleRow(Workers& workers, std::size_t n, std::size_t work,
                        const std::function<void(std::size_t i)>& row);

}  // namespace prox

#endif  // PROX_ESTIMATE_TRIANGLE_ROWS_H_

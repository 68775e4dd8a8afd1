// Work spread over the processor's cores, for loops whose iterations are
// independent and write disjoint results, so that the outcome is the same
// bit for bit whatever the number of threads.
#ifndef PROX_BASE_PARALLEL_H_
#define PROX_BASE_PARALLEL_H_

#include <cstddef>
#include <functional>

namespace prox {

// Calls body(begin, end) on disjoint ranges that together cover [0, count),
// each range at least `grain` long (except the last), on up to as many
// threads as there are cores (at most 8), and returns when all are done. An
// exception thrown by a body is rethrown here, once all have stopped. With
// little work or one core it all runs on the calling thread, and so does a
// range for which no thread can be started.
void ParallelFor(std::size_t count, std::size_t grain,
                 const std::function<void(std::size_t begin, std::size_t end)>& body);

}  // namespace prox

#endif  // PROX_BASE_PARALLEL_H_

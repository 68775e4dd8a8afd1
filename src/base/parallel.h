// Work spread over the processor's cores, for loops whose iterations are
// independent and write disjoint results, so that the outcome is the same
// bit for bit whatever the number of threads.
#ifndef PROX_BASE_PARALLEL_H_
#define PROX_BASE_PARALLEL_H_

#include <cstddef>
#include <functional>

namespace prox {

// The amount of work below which a loop stays on the calling thread, in the
// loops' common unit: one elementary step (a byte read, a cell formatted, a
// term added), about a nanosecond each. A share of at least this much is
// worth waking a thread for.
inline constexpr std::size_t kWorkPerThread = std::size_t{1} << 18;

// Calls body(begin, end) on disjoint ranges that together cover [0, count),
// and returns when all are done. `work` estimates the whole loop's cost in
// elementary steps; the loop is split in as many ranges as there are shares
// of kWorkPerThread in it, at most one per thread (ThreadLimit() in all,
// the calling one among them), and it all runs on the calling thread when
// there is less. The workers are started on the first loop that needs them
// and stay for the rest of the run; a loop started inside another, or while
// another thread's loop has them, runs on its own thread, and so do the
// ranges of a worker that could not be started. An exception thrown by a
// body is rethrown here, once all ranges have stopped.
void ParallelFor(std::size_t count, std::size_t work,
                 const std::function<void(std::size_t begin, std::size_t end)>& body);

// ParallelFor for a loop of a few large iterations that may take uneven
// times: body(i) for every i in [0, count), each index taken by the next
// thread to come free, so that a thread slowed down (by another program on
// its core, by page faults) holds up the loop by one iteration, the others
// taking the rest. As many threads as ParallelFor would use.
void ParallelForEach(std::size_t count, std::size_t work,
                     const std::function<void(std::size_t index)>& body);

// Runs first() on the calling thread and second() on a thread of its own
// at the same time, when `work` (second's, in the loops' unit) is worth a
// thread of its own and ThreadLimit() > 1; otherwise first(), then second()
// unless first() threw. While second() runs, the loops of first() stay on
// the calling thread, so that second's loops have the workers. Returns once
// both have ended. An exception thrown by first() is rethrown, and then
// second's outcome is dropped; otherwise second's exception, if any. So the
// outcome is the one of running them one after the other. When no thread
// can be started, they run one after the other.
void Alongside(std::size_t work, const std::function<void()>& first,
               const std::function<void()>& second);

// The most threads a loop uses, the calling one included, from 1 to
// kMaxThreads: the processor's cores, at most 8, unless SetThreadLimit said
// otherwise. Neither changes any loop's results.
inline constexpr std::size_t kMaxThreads = 64;
std::size_t ThreadLimit();
// Sets ThreadLimit() to `threads`, clamped to 1..kMaxThreads, for the loops
// started from now on; more workers are started when they are wanted.
void SetThreadLimit(std::size_t threads);

// The number of threads, the calling one included, that a loop of `count`
// iterations and `work` steps is split over (1: no worker is used).
std::size_t ParallelShares(std::size_t count, std::size_t work);

}  // namespace prox

#endif  // PROX_BASE_PARALLEL_H_

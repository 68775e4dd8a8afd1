// Workers: the threads of a run, for loops whose iterations are independent
// and write disjoint results, so that the outcome is the same bit for bit
// whatever the number of threads.
//
// One Workers object serves a run: the driver makes it from the thread
// limit and hands it to the steps that run loops. It owns its threads,
// which it starts on the first loop that needs them and joins when it is
// destroyed. Safe to use from any thread.
#ifndef PROX_BASE_PARALLEL_H_
#define PROX_BASE_PARALLEL_H_

#include <cstddef>
#include <functional>
#include <memory>

namespace prox {

// The amount of work below which a loop stays on the calling thread, in the
// loops' common unit: one elementary step (a byte read, a cell formatted, a
// term added), about a nanosecond each. A share of at least this much is
// worth waking a thread for.
inline constexpr std::size_t kWorkPerThread = std::size_t{1} << 18;

// The most threads a loop may use, the calling one included.
inline constexpr std::size_t kMaxThreads = 64;

// The thread limit of a run that names none: the processor's cores, at
// most 8.
std::size_t DefaultThreadLimit();

// What happens when a thread a loop wants cannot be started. kRunWithout:
// the loop goes on with the threads it has, the calling thread doing the
// missing ones' ranges. kOutOfMemory: the loop raises run-time error 203 at
// the site of memory requests. Under a limit on the address space a thread
// is refused for want of room for its stack, and a run that went on with
// fewer threads would need less memory than one under a larger limit that
// started them all, so a larger limit could fail where a smaller one
// succeeded; with kOutOfMemory the threads a run starts depend on its work
// alone.
enum class MissingThread { kRunWithout, kOutOfMemory };

class Workers {
 public:
  // Loops of at most `threads` threads each, the calling one included;
  // `threads` is clamped to 1..kMaxThreads. No thread is started yet.
  explicit Workers(std::size_t threads, MissingThread missing = MissingThread::kRunWithout);
  ~Workers();  // joins the threads started
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // The most threads a loop uses, from 1 to kMaxThreads. It changes no
  // loop's results.
  std::size_t Limit() const { return limit_; }

  // The number of threads, the calling one included, that a loop of
  // `count` iterations and `work` steps is split over (1: no worker is
  // used): one per share of kWorkPerThread in the work, at most one per
  // iteration and at most Limit().
  std::size_t Shares(std::size_t count, std::size_t work) const;

  // Calls body(begin, end) on disjoint ranges that together cover
  // [0, count), and returns when all are done. `work` estimates the whole
  // loop's cost in elementary steps; the loop is split in Shares(count,
  // work) ranges of equal size (the last one shorter), which depend on
  // nothing else, and it all runs on the calling thread when that is 1. A
  // loop started inside another, or while another thread's loop has the
  // workers, runs on its own thread, and so do the ranges of a worker that
  // could not be started (with MissingThread::kRunWithout; 203 is raised
  // before any range runs otherwise). An exception thrown by a body is
  // rethrown here, once all ranges have stopped.
  void For(std::size_t count, std::size_t work,
           const std::function<void(std::size_t begin, std::size_t end)>& body);

  // For, for a loop of a few large iterations that may take uneven times:
  // body(i) for every i in [0, count), each index taken by the next thread
  // to come free, so that a thread slowed down (by another program on its
  // core, by page faults) holds up the loop by one iteration, the others
  // taking the rest. As many threads as For would use.
  void ForEach(std::size_t count, std::size_t work,
               const std::function<void(std::size_t index)>& body);

  // Runs first() on the calling thread and second() on a thread of its own
  // at the same time, when `work` (second's, in the loops' unit) is worth a
  // thread of its own and Limit() > 1; otherwise first(), then second()
  // unless first() threw. While second() runs, the loops of first() stay on
  // the calling thread, so that second's loops have the workers. Returns
  // once both have ended. An exception thrown by first() is rethrown, and
  // then second's outcome is dropped; otherwise second's exception, if any.
  // So the outcome is the one of running them one after the other. When
  // called from a worker, or when no thread can be started (and missing
  // threads are run without), they run one after the other; when no thread
  // can be started and a missing thread is out of memory, 203 is raised
  // before either runs.
  void Alongside(std::size_t work, const std::function<void()>& first,
                 const std::function<void()>& second);

  // The worker threads started so far: at most Limit() - 1, and never fewer
  // than before.
  std::size_t Started() const;

 private:
  class Pool;

  std::size_t limit_;
  MissingThread missing_;
  std::unique_ptr<Pool> pool_;
};

}  // namespace prox

#endif  // PROX_BASE_PARALLEL_H_

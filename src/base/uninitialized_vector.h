// A std::vector whose resize and size-taking constructor leave new elements
// of trivial types unwritten (default-initialised), so that a large array
// can be filled in parallel: the memory's first write, which makes the
// system map each page, is then shared by the threads that fill it
// instead of being paid on one thread by a zeroing pass. Values given
// (push_back, insert, resize(n, value)) are written as usual.
#ifndef PROX_BASE_UNINITIALIZED_VECTOR_H_
#define PROX_BASE_UNINITIALIZED_VECTOR_H_

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace prox {

template <class T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  DefaultInitAllocator() = default;
  template <class U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}  // NOLINT: as std::allocator

  template <class U>
  void construct(U* at) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

template <class T>
using UninitializedVector = std::vector<T, DefaultInitAllocator<T>>;

}  // namespace prox

#endif  // PROX_BASE_UNINITIALIZED_VECTOR_H_

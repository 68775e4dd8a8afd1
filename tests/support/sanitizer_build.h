// Whether this is a build under AddressSanitizer or ThreadSanitizer. Their
// shadow memory takes terabytes of address space, which a limit on it
// forbids: a test that lowers the limit cannot run in such a build.
#ifndef PROX_SUPPORT_SANITIZER_BUILD_H_
#define PROX_SUPPORT_SANITIZER_BUILD_H_

namespace prox::testing {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PROX_SHADOW_MEMORY 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PROX_SHADOW_MEMORY 1
#endif
#ifdef PROX_SHADOW_MEMORY
inline constexpr bool kShadowMemory = true;
#else
inline constexpr bool kShadowMemory = false;
#endif

}  // namespace prox::testing

#endif  // PROX_SUPPORT_SANITIZER_BUILD_H_

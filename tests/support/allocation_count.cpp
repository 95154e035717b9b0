// Counting the heap's allocations. Under AddressSanitizer through its own hooks; otherwise by
// standing in for the C library's malloc, calloc and realloc, which pass each request on to the
// library's own allocator (free, memalign and the rest stay the library's, so every block is
// one allocator's).
#include "support/allocation_count.h"

#include <atomic>
#include <cstddef>

namespace {

std::atomic<bool> counting{false};
std::atomic<std::uint64_t> allocated{0};

void Count(std::size_t size) {
  if (counting.load(std::memory_order_relaxed))
    allocated.fetch_add(size, std::memory_order_relaxed);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define ICONDRAW_COUNT_BY_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ICONDRAW_COUNT_BY_SANITIZER_HOOKS 1
#endif
#endif

#ifdef ICONDRAW_COUNT_BY_SANITIZER_HOOKS

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace {

void OnMalloc(const volatile void*, std::size_t size) {
  Count(size);
}
void OnFree(const volatile void*) {}

}  // namespace

void StartCountingAllocations() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  (void)installed;
  allocated = 0;
  counting = true;
}

#else

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) noexcept {
  Count(size);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  Count(count * size);
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
  Count(size);
  return __libc_realloc(block, size);
}
}

void StartCountingAllocations() {
  allocated = 0;
  counting = true;
}

#endif

std::uint64_t AllocatedBytes() {
  return allocated.load();
}

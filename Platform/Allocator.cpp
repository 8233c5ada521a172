#include "Platform/Allocator.h"

// <cstdlib> brings in glibc's feature header, which defines __GLIBC__.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace tallyfern::allocator {

void limitArenas() {
#if defined(__GLIBC__)
    ::mallopt(M_ARENA_MAX, 2);
#endif
}

void releaseFreedMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

namespace {

#if defined(__linux__)
constexpr std::size_t kWorthIt = 4 << 20;
// Above this glibc always gives a buffer a mapping of its own, which goes when it is freed. A
// smaller one may lie in the heap, where large-page advice would outlive it: the kernel may then
// fill freed and trimmed pages around what is still used back into large pages.
constexpr std::size_t kOwnMapping = std::size_t{32} << 20;

// Advises the whole pages inside [data, data + size): its first and last may hold other
// allocations. A kernel that does not know the advice refuses it (EINVAL), and the pages come
// one fault at a time as before.
void advise(void* data, std::size_t size, int advice) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    if (end > start) {
        (void)::madvise(reinterpret_cast<void*>(start), end - start, advice);
    }
}
#endif

} // namespace

void prepareForWriting(void* data, std::size_t size) {
#if defined(__linux__)
    if (data == nullptr || size < kWorthIt) {
        return;
    }
#if defined(MADV_HUGEPAGE)
    if (size > kOwnMapping) {
        advise(data, size, MADV_HUGEPAGE);
    }
#endif
#if defined(MADV_POPULATE_WRITE)
    advise(data, size, MADV_POPULATE_WRITE);
#endif
#else
    (void)data;
    (void)size;
#endif
}

} // namespace tallyfern::allocator

#include "tests/support/AllocationCounter.h"
#include "tests/support/SanitizedBuild.h"

#include <cstddef>
#include <malloc.h>

#if SAVU_TEST_SANITIZED_BUILD
// The sanitizer runtime's hook registry (clang's sanitizer/allocator_interface.h,
// which gcc does not install).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocation) (const volatile void*, size_t),
                                                           void (*onRelease) (const volatile void*));
#else
// glibc's own entry points, which the interposed functions below forward to.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
}
#endif

namespace
{
// Only the thread that owns a counter counts; other threads (JUCE's timer or
// message threads) allocate freely.
thread_local savu::test::ScopedAllocationCounter::Tally* activeCounter = nullptr;

void countAllocation (size_t bytes) noexcept
{
    if (activeCounter != nullptr)
    {
        ++activeCounter->count;
        activeCounter->bytes += bytes;
    }
}
} // namespace

namespace savu::test
{
ScopedAllocationCounter::ScopedAllocationCounter() noexcept : previous (activeCounter)
{
    activeCounter = &tally;
}

ScopedAllocationCounter::~ScopedAllocationCounter() noexcept
{
    activeCounter = previous;
}
} // namespace savu::test

#if SAVU_TEST_SANITIZED_BUILD

// The sanitizer owns malloc and free alike: replacing only the allocating
// half would hand its allocator blocks it never made. Its allocation hook
// sees every block it hands out, from operator new as from malloc.
namespace
{
void countSanitizerAllocation (const volatile void*, size_t bytes) noexcept
{
    countAllocation (bytes);
}

// The runtime takes a pair of hooks or none.
void ignoreSanitizerRelease (const volatile void*) noexcept {}

[[maybe_unused]] const int installedHooks = __sanitizer_install_malloc_and_free_hooks (countSanitizerAllocation,
                                                                                       ignoreSanitizerRelease);
} // namespace

#else

// Interposing the C allocator catches operator new as well as JUCE's
// HeapBlock, which calls malloc directly.
extern "C"
{
void* malloc (size_t size)
{
    countAllocation (size);
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    countAllocation (count * size);
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    countAllocation (size);
    return __libc_realloc (pointer, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    countAllocation (size);
    return __libc_memalign (alignment, size);
}

void* memalign (size_t alignment, size_t size)
{
    countAllocation (size);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    countAllocation (size);

    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL

    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : 12; // ENOMEM
}
}

#endif

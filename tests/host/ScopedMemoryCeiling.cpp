#include "tests/host/ScopedMemoryCeiling.h"
#include "tests/support/SanitizedBuild.h"

#include <fstream>
#include <malloc.h>
#include <unistd.h>

#if SAVU_TEST_SANITIZED_BUILD
// The sanitizer runtime's allocator statistics (clang's sanitizer/allocator_interface.h,
// which gcc does not install).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace savu::test
{
namespace
{
/** The process's address space now, in bytes: the first field of /proc/self/statm, in pages. */
std::size_t addressSpaceBytes()
{
    std::ifstream statm ("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * (std::size_t) sysconf (_SC_PAGESIZE);
}
} // namespace

ScopedMemoryCeiling::ScopedMemoryCeiling (std::size_t extraBytes) : heapAtStart (heapBytesInUse())
{
    const auto ceiling = addressSpaceBytes() + extraBytes;

    if (getrlimit (RLIMIT_AS, &previousLimit) == 0 && (previousLimit.rlim_cur == RLIM_INFINITY || previousLimit.rlim_cur > ceiling))
    {
        auto limit = previousLimit;
        limit.rlim_cur = (rlim_t) ceiling;
        limited = setrlimit (RLIMIT_AS, &limit) == 0;
    }
}

ScopedMemoryCeiling::~ScopedMemoryCeiling()
{
    if (limited)
        setrlimit (RLIMIT_AS, &previousLimit);
}

std::size_t ScopedMemoryCeiling::getHeapGrowth() const
{
    const auto now = heapBytesInUse();
    return now > heapAtStart ? now - heapAtStart : 0;
}

std::size_t ScopedMemoryCeiling::heapBytesInUse()
{
   #if SAVU_TEST_SANITIZED_BUILD
    return __sanitizer_get_current_allocated_bytes();
   #else
    // Blocks in the arenas plus those the allocator mapped on their own (every large one).
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
   #endif
}

} // namespace savu::test

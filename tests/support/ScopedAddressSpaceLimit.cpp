/*
 * Lowers the process's soft address-space limit to its current mapping plus the headroom for the
 * object's lifetime; the destructor restores the saved limit only if setrlimit succeeded.
 */
#include "tests/support/ScopedAddressSpaceLimit.h"

#include "tests/support/SanitizedBuild.h"

#include <fstream>

#include <unistd.h>

namespace savu::test
{
namespace
{
/** The address space the process maps now, in bytes (Linux: /proc/self/statm); 0 when unknown. */
unsigned long long mappedBytes()
{
    std::ifstream statm ("/proc/self/statm");
    unsigned long long pages = 0;
    // A file that fails to open or read leaves pages at 0, and then the constructor sets no limit.
    statm >> pages;
    return pages * (unsigned long long) sysconf (_SC_PAGESIZE);
}
} // namespace

ScopedAddressSpaceLimit::ScopedAddressSpaceLimit (unsigned long long headroomBytes) noexcept
{
    if (sanitizedBuild || getrlimit (RLIMIT_AS, &previous) != 0)
        return;

    const auto mapped = mappedBytes();

    if (mapped == 0)
        return;

    auto limit = previous;
    limit.rlim_cur = (rlim_t) (mapped + headroomBytes);

    // A finite soft limit is never raised: if mapped plus headroom comes to 6 GiB under an
    // existing 4 GiB limit, the old limit stays and limited stays false.
    if (previous.rlim_cur != RLIM_INFINITY && limit.rlim_cur > previous.rlim_cur)
        return;

    limited = setrlimit (RLIMIT_AS, &limit) == 0;
}

ScopedAddressSpaceLimit::~ScopedAddressSpaceLimit() noexcept
{
    if (limited)
        setrlimit (RLIMIT_AS, &previous);
}

} // namespace savu::test

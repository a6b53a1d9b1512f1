#pragma once

#include <sys/resource.h>

namespace savu::test
{

/** While alive, lets the process map at most `headroomBytes` more address
    space than it holds now: an allocation beyond fails (std::bad_alloc)
    instead of taking the machine to its out-of-memory killer, should a
    fault make a preparation ask for gigabytes. The limit is the process's,
    so other threads meet it too; keep the scope short.

    Not in a sanitized build, whose runtime maps terabytes of shadow memory
    at start and later more as it likes: there it does nothing.
*/
class ScopedAddressSpaceLimit
{
public:
    explicit ScopedAddressSpaceLimit (unsigned long long headroomBytes) noexcept;
    ~ScopedAddressSpaceLimit() noexcept;

    ScopedAddressSpaceLimit (const ScopedAddressSpaceLimit&) = delete;
    ScopedAddressSpaceLimit& operator= (const ScopedAddressSpaceLimit&) = delete;

private:
    rlimit previous {};
    bool limited = false;
};

} // namespace savu::test

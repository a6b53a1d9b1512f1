#pragma once

#include <cstddef>

#include <sys/resource.h>

namespace savu::test
{

/** While alive, lets the process take at most so many more bytes of address
    space than it holds at construction (the soft RLIMIT_AS), and measures how
    far its heap grows.

    A fault that makes a plug-in size its memory from a huge value then ends in
    a failed allocation (std::bad_alloc, or a sanitizer's report) that the test
    sees, not in minutes of swapping or the out-of-memory killer on a machine
    shared with other builds. The ceiling is relative, so it holds in a build
    instrumented by a sanitizer too, whose runtime reserves terabytes up front.
    Construct and destroy it on one thread while no other thread of the test
    allocates much.
*/
class ScopedMemoryCeiling
{
public:
    explicit ScopedMemoryCeiling (std::size_t extraBytes);
    ~ScopedMemoryCeiling();

    ScopedMemoryCeiling (const ScopedMemoryCeiling&) = delete;
    ScopedMemoryCeiling& operator= (const ScopedMemoryCeiling&) = delete;

    /** How many bytes more the heap holds in use now than at construction
        (0 if fewer): from the C library's counters, or the sanitizer's
        allocator in an instrumented build. */
    std::size_t getHeapGrowth() const;

private:
    static std::size_t heapBytesInUse();

    rlimit previousLimit {};
    bool limited = false;
    std::size_t heapAtStart = 0;
};

} // namespace savu::test

#pragma once

namespace savu::test
{

/** Counts every heap allocation (malloc and friends, and so every operator
    new) made by the calling thread while it is alive, and the bytes they
    asked for.

    Real-time code is checked with it: prepare first, then process inside the
    counter's scope and expect a count of 0. What a preparation sizes is
    checked by the bytes: they count whether or not the memory is ever
    touched, which the process's resident size would not show.
*/
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter() noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    int getCount() const noexcept { return tally.count; }

    /** The bytes all those allocations asked for together (what was freed
        meanwhile included). */
    unsigned long long getBytes() const noexcept { return tally.bytes; }

    struct Tally
    {
        int count = 0;
        unsigned long long bytes = 0;
    };

private:
    Tally tally;
    Tally* previous = nullptr;
};

} // namespace savu::test

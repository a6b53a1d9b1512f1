#pragma once

namespace savu::test
{

/** Counts every heap allocation (malloc and friends, and so every operator
    new) made by the calling thread while it is alive.

    Real-time code is checked with it: prepare first, then process inside the
    counter's scope and expect a count of 0.
*/
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter() noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    int getCount() const noexcept { return count; }

private:
    int count = 0;
    int* previous = nullptr;
};

} // namespace savu::test

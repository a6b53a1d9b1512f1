#pragma once

namespace savu::test
{

/** Counts every mutex and read-write lock that the calling thread takes
    (pthread_mutex_lock and trylock, pthread_rwlock_rdlock and wrlock, and so
    std::mutex and juce::CriticalSection) while it is alive.

    Code that the audio thread runs is checked with it: inside the counter's
    scope, expect a count of 0.
*/
class ScopedLockCounter
{
public:
    ScopedLockCounter() noexcept;
    ~ScopedLockCounter() noexcept;

    ScopedLockCounter (const ScopedLockCounter&) = delete;
    ScopedLockCounter& operator= (const ScopedLockCounter&) = delete;

    int getCount() const noexcept { return count; }

    /** False where locks are not counted (sanitizer builds,
        other platforms than x86-64 glibc): there the counter reads 0. */
    static bool isAvailable() noexcept;

private:
    int count = 0;
    int* previous = nullptr;
};

} // namespace savu::test

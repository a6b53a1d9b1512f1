#include "tests/support/LockCounter.h"

#include "tests/support/SanitizedBuild.h"

#include <pthread.h>

// The sanitizers take the pthread functions over themselves, glibc's
// versioned entry points below included (AddressSanitizer's stand-in for
// __pthread_mutex_lock finds no function behind it and calls address 0), so a
// sanitizer build counts nothing. glibc's own entry points are named below by
// their x86-64 version.
#if defined(__x86_64__) && defined(__GLIBC__) && ! SAVU_TEST_SANITIZED_BUILD
 #define SAVU_TEST_COUNTS_LOCKS 1
#else
 #define SAVU_TEST_COUNTS_LOCKS 0
#endif

namespace
{
// Only the thread that owns a counter counts; other threads lock freely.
thread_local int* activeCounter = nullptr;

[[maybe_unused]] void countLock() noexcept
{
    if (activeCounter != nullptr)
        ++*activeCounter;
}
} // namespace

namespace savu::test
{
ScopedLockCounter::ScopedLockCounter() noexcept : previous (activeCounter)
{
    activeCounter = &count;
}

ScopedLockCounter::~ScopedLockCounter() noexcept
{
    activeCounter = previous;
}

bool ScopedLockCounter::isAvailable() noexcept
{
    return SAVU_TEST_COUNTS_LOCKS != 0;
}
} // namespace savu::test

#if SAVU_TEST_COUNTS_LOCKS
// glibc's own entry points, which the interposed functions below forward to.
// They are exported under a version only, so they are named with it.
extern "C"
{
int savuRealMutexLock (pthread_mutex_t*);
int savuRealMutexTryLock (pthread_mutex_t*);
int savuRealRwLockRead (pthread_rwlock_t*);
int savuRealRwLockWrite (pthread_rwlock_t*);
}

__asm__ (".symver savuRealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver savuRealMutexTryLock, __pthread_mutex_trylock@GLIBC_2.2.5");
__asm__ (".symver savuRealRwLockRead, __pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__ (".symver savuRealRwLockWrite, __pthread_rwlock_wrlock@GLIBC_2.2.5");

extern "C"
{
// Interposing the C functions catches std::mutex and JUCE's locks, which
// call them from inline code.
int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    countLock();
    return savuRealMutexLock (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    countLock();
    return savuRealMutexTryLock (mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    countLock();
    return savuRealRwLockRead (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    countLock();
    return savuRealRwLockWrite (lock);
}
}
#endif

/*
 * A watcher thread waits for the destructor to set done under the mutex; if the deadline passes
 * first, it reports what hung and ends the process.
 */
#include "tests/host/HangWatchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace savu::test
{

HangWatchdog::HangWatchdog (std::string whatMayHang, int deadlineMs)
    : watcher ([this, what = std::move (whatMayHang), deadlineMs]
               {
                   std::unique_lock lock (mutex);

                   // The predicate covers spurious wakeups and a notify sent before this wait
                   // began.
                   if (finished.wait_for (lock, std::chrono::milliseconds (deadlineMs), [this] { return done; }))
                       return;

                   std::fprintf (stderr, "\nHUNG: %s did not come back within %d ms\n", what.c_str(), deadlineMs);
                   std::fflush (stderr);
                   std::_Exit (EXIT_FAILURE);
               })
{
}

HangWatchdog::~HangWatchdog()
{
    {
        const std::lock_guard lock (mutex);
        done = true;
    }

    finished.notify_one();
    watcher.join();
}

} // namespace savu::test

#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace savu::test
{

/** Ends the test process, saying what hung, when the thread that made it has
    not destroyed it within the deadline: for a call that may never come back
    (a message loop that never drains), so that a hang is reported as the
    failure it is, at once and by name, rather than as the run's time-out.
    The deadline is one that only a hang reaches; a hung thread cannot be
    got back, hence the process's end.
*/
class HangWatchdog
{
public:
    HangWatchdog (std::string whatMayHang, int deadlineMs);
    ~HangWatchdog();

    HangWatchdog (const HangWatchdog&) = delete;
    HangWatchdog& operator= (const HangWatchdog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watcher;
};

} // namespace savu::test

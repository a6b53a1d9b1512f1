#pragma once

#include "tests/support/WaitLimits.h"

#include <functional>

namespace savu::test
{

/** Runs the message loop of the calling thread (which must be the message
    thread) until the condition holds; false when the time ran out first. By
    default the time is a hang's: for what must happen, however slowly the
    machine runs. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs = hangTimeoutMs);

/** Runs the message loop for the given time, and at least until every
    message posted before the call has been handled. */
void pumpMessagesFor (int milliseconds);

/** One turn of the message loop, as a host's run loop turns it: every
    registered descriptor is polled once, and the callbacks of the ready
    ones run. False when none was ready. */
bool runOneTurn();

} // namespace savu::test

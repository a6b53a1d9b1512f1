#pragma once

#include <juce_core/juce_core.h>

namespace savu::test
{

/** How long a test waits for something that must happen before it calls the
    wait a hang: far beyond what the slowest run takes (a sanitized build on a
    machine loaded several times over), so that it bounds a fault, never the
    machine's speed. A passing test never waits it out. */
inline constexpr int hangTimeoutMs = 30000;

/** The value of juce::Time::getMillisecondCounter() at which a wait that
    starts now has lasted hangTimeoutMs. */
inline juce::uint32 hangDeadline()
{
    return juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (hangTimeoutMs);
}

} // namespace savu::test

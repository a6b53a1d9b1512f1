#pragma once

#include "engine/PreDelayLine.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** Grows the two pre-delay lines of the wet path while audio runs, without
    allocating, freeing or locking on the audio thread.

    The audio thread states the ring length it wants (request) and, at the
    start of each block, takes what has arrived (takeDelivery). A worker
    thread polls the request every few milliseconds, makes two silent rings
    of that length, and hands them over through an atomic pointer; the audio
    thread swaps them into the lines and hands the lines' previous storage
    back through a second atomic pointer, for the worker to free. Rings that
    arrive when they are no longer wanted, or no longer than the lines, go
    back unused. At most one delivery is on its way at a time, so neither
    pointer ever has to hold two.

    Threading: start and the destructor run on the preparation or message
    thread; request and takeDelivery on the audio thread only. The worker
    touches nothing but this object's own hand-over state, never the lines.
*/
class PreDelayLineGrower : private juce::Thread
{
public:
    using Lines = std::array<PreDelayLine, 2>;

    PreDelayLineGrower();

    /** Stops the worker (letting a ring that is being made finish first)
        and frees whatever is still on its way. */
    ~PreDelayLineGrower() override;

    /** Starts the worker unless it is running. Allocates: never on the
        audio thread. Until it runs, requests wait. */
    void start();

    /** Stops the worker while no audio runs (letting a ring that is being
        made finish first), so that an instance the host has put aside keeps
        no thread waking, and frees whatever is on its way: the next start
        makes the rings again if they are still wanted. Never on the audio
        thread, and never while audio runs. */
    void stop();

    /** Asks for lines of numSamples samples; 0 (or anything the lines
        already hold) withdraws the request. Audio thread; stores an atomic. */
    void request (int numSamples) noexcept;

    /** Swaps rings that have arrived into the lines, when a request for
        longer lines still stands and the rings are longer than the lines;
        the grown lines start silent, with their delay settings kept. Audio
        thread; lock- and allocation-free. */
    void takeDelivery (Lines& lines) noexcept;

    /** True while rings wait for takeDelivery. For inspection. */
    bool hasDelivery() const noexcept { return delivered.load (std::memory_order_acquire) != nullptr; }

private:
    struct Delivery;

    void run() override;
    void freeWhatIsOnItsWay() noexcept;

    std::atomic<int> requestedSize { 0 };
    std::atomic<Delivery*> delivered { nullptr };
    std::atomic<Delivery*> returned { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreDelayLineGrower)
};

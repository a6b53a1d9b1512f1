#include "processor/PreDelayLineGrower.h"

#include <memory>
#include <new>
#include <tuple>
#include <vector>

namespace
{
// How often the worker looks for work. Until rings arrive the delay is held
// at what the lines hold, so an idle worker can afford to look rarely (a
// session may hold many instances); while a delivery is out it looks often,
// to free the lines' old storage soon after they give it up.
constexpr int idlePollMilliseconds = 40;
constexpr int busyPollMilliseconds = 5;
} // namespace

/** Rings on their way to the lines, and on the way back the storage the
    lines gave up (or the rings themselves, when they were not taken). */
struct PreDelayLineGrower::Delivery
{
    std::array<std::vector<float>, std::tuple_size_v<Lines>> rings;

    /** Set by the audio thread when it hands the delivery back: the length
        the lines have then. */
    int lineSize = 0;
};

PreDelayLineGrower::PreDelayLineGrower() : juce::Thread ("Savu pre-delay lines")
{
}

PreDelayLineGrower::~PreDelayLineGrower()
{
    // Waits however long a ring takes to be made: killing the thread would
    // leave its memory in an unknown state.
    stop();
}

void PreDelayLineGrower::start()
{
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::low);
}

void PreDelayLineGrower::stop()
{
    stopThread (-1);

    // No audio runs while stopped, so whatever is on its way, in either
    // direction, can be freed here. The next worker starts from nothing out,
    // as it believes: left out, a delivery would be overwritten, and lost,
    // by the one that worker sends.
    freeWhatIsOnItsWay();
}

void PreDelayLineGrower::freeWhatIsOnItsWay() noexcept
{
    std::unique_ptr<Delivery> waiting (delivered.exchange (nullptr, std::memory_order_acquire));
    std::unique_ptr<Delivery> handedBack (returned.exchange (nullptr, std::memory_order_acquire));
}

void PreDelayLineGrower::request (int numSamples) noexcept
{
    requestedSize.store (numSamples, std::memory_order_relaxed);
}

void PreDelayLineGrower::takeDelivery (Lines& lines) noexcept
{
    auto* delivery = delivered.exchange (nullptr, std::memory_order_acquire);

    if (delivery == nullptr)
        return;

    // A grown line starts silent, so rings are taken only while still wanted.
    if (requestedSize.load (std::memory_order_relaxed) > lines[0].getSize())
        for (size_t channel = 0; channel < lines.size(); ++channel)
            lines[channel].swapInRing (delivery->rings[channel]);

    delivery->lineSize = lines[0].getSize();

    // Empty: the worker clears it before it sends the next delivery.
    returned.store (delivery, std::memory_order_release);
}

void PreDelayLineGrower::run()
{
    // What the worker knows of the lines: their length when a delivery last
    // came back, or a length it could not allocate. The lines never shrink,
    // so a request above it is one the lines cannot hold yet.
    auto knownLineSize = 0;
    auto deliveryOut = false;

    while (! threadShouldExit())
    {
        if (std::unique_ptr<Delivery> back { returned.exchange (nullptr, std::memory_order_acquire) })
        {
            knownLineSize = back->lineSize;
            deliveryOut = false;
        }

        const auto wanted = requestedSize.load (std::memory_order_relaxed);

        if (! deliveryOut && wanted > knownLineSize)
        {
            try
            {
                auto delivery = std::make_unique<Delivery>();

                for (auto& ring : delivery->rings)
                    ring = PreDelayLine::makeRing (wanted);

                delivered.store (delivery.release(), std::memory_order_release);
                deliveryOut = true;
            }
            catch (const std::bad_alloc&)
            {
                // Not retried at this length: the delay stays held at what
                // the lines have.
                knownLineSize = wanted;
            }
        }

        wait (deliveryOut ? busyPollMilliseconds : idlePollMilliseconds);
    }
}

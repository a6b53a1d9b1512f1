#include "pluginCore/gui/controls/AttachedParamsControlBase.h"
#include "tests/pluginCore/support/ControlTestProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <thread>

using savu::test::ControlFixture;

namespace
{
constexpr auto pollIntervalMs = ov::pluginCore::ParameterValueHandover::pollIntervalMs;

/** Records every value applied to it, in order. */
class RecordingControl : public ov::pluginCore::AttachedParamsControlBase
{
public:
    using AttachedParamsControlBase::AttachedParamsControlBase;

    void setControlValue (const juce::String& parameterID, float value) override
    {
        applied.add (parameterID + "=" + juce::String (value));
    }

    using AttachedParamsControlBase::isValueWaiting;

    juce::StringArray applied;
};

class AttachedParamsControlBaseTest : public ControlFixture
{
protected:
    /** Runs the function on a thread of its own and waits for it. */
    template <typename Function>
    static void onWorkerThread (Function&& function)
    {
        std::thread worker (std::forward<Function> (function));
        worker.join();
    }

    RecordingControl control { processor.apvts, { "low", "high", "missing" } };
};
} // namespace

TEST_F (AttachedParamsControlBaseTest, AMessageThreadChangeIsAppliedAtOnce)
{
    processor.setValue ("high", 6000.0f);
    EXPECT_EQ (control.applied, juce::StringArray ("high=6000"));
    EXPECT_FALSE (control.isValueWaiting ("high"));
}

TEST_F (AttachedParamsControlBaseTest, ChangesFromAnotherThreadArriveAtTheNextPollCollapsedIntoTheLatestValue)
{
    onWorkerThread ([this]
    {
        for (int i = 1; i <= 100; ++i)
        {
            processor.setValue ("low", (float) (20 * i));
            processor.setValue ("high", (float) (10000 + i));
        }
    });

    EXPECT_TRUE (control.applied.isEmpty());
    EXPECT_TRUE (control.isValueWaiting ("low"));
    EXPECT_TRUE (control.isValueWaiting ("high"));
    EXPECT_FALSE (control.isValueWaiting ("missing"));
    EXPECT_FALSE (control.isValueWaiting ("elsewhere"));

    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return ! control.applied.isEmpty(); }));
    EXPECT_FALSE (control.isValueWaiting ("low"));
    EXPECT_EQ (control.applied, juce::StringArray ("low=2000", "high=10100"));

    savu::test::pumpMessagesFor (3 * pollIntervalMs);
    EXPECT_EQ (control.applied.size(), 2);
}

TEST_F (AttachedParamsControlBaseTest, AMessageThreadChangeAlsoAppliesValuesStillWaitingForOtherIDs)
{
    onWorkerThread ([this] { processor.setValue ("low", 300.0f); });

    // No poll has run yet: the low value is still waiting when high changes here.
    processor.setValue ("high", 7000.0f);
    EXPECT_EQ (control.applied, juce::StringArray ("low=300", "high=7000"));

    savu::test::pumpMessagesFor (3 * pollIntervalMs);
    EXPECT_EQ (control.applied.size(), 2);
}

TEST_F (AttachedParamsControlBaseTest, IDsWithoutParametersAndForeignIDsAreIgnored)
{
    control.parameterChanged ("elsewhere", 1.0f);
    EXPECT_TRUE (control.applied.isEmpty());

    // An ID in the list without a parameter is applied like any other when
    // someone reports it; the tree itself never does.
    control.parameterChanged ("missing", 0.5f);
    EXPECT_EQ (control.applied, juce::StringArray ("missing=0.5"));
}

TEST_F (AttachedParamsControlBaseTest, ListeningOnAnotherThreadTakesNoLockAndAllocatesNothing)
{
    int allocations = -1, locks = -1;

    onWorkerThread ([this, &allocations, &locks]
    {
        const juce::String low ("low"), high ("high");
        control.parameterChanged (low, 1.0f); // first touch of anything lazily made

        savu::test::ScopedAllocationCounter counter;
        savu::test::ScopedLockCounter lockCounter;

        for (int i = 0; i < 1000; ++i)
        {
            control.parameterChanged (low, (float) i);
            control.parameterChanged (high, (float) -i);
        }

        allocations = counter.getCount();
        locks = lockCounter.getCount();
    });

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);

    ASSERT_TRUE (savu::test::pumpMessagesUntil ([this] { return control.applied.size() >= 2; }));
    EXPECT_EQ (control.applied, juce::StringArray ("low=999", "high=-999"));
}

TEST_F (AttachedParamsControlBaseTest, ADestroyedControlIsNeitherPolledNorCalledByTheTree)
{
    // Scribbled over once destroyed: a poll or a parameter callback that
    // still reached it would crash.
    alignas (RecordingControl) unsigned char storage[sizeof (RecordingControl)];
    auto* doomed = new (storage) RecordingControl (processor.apvts, { "low" });
    onWorkerThread ([this] { processor.setValue ("low", 500.0f); });
    doomed->~RecordingControl();
    std::memset (storage, 0xa5, sizeof (storage));

    savu::test::pumpMessagesFor (3 * pollIntervalMs);
    processor.setValue ("low", 600.0f);
    onWorkerThread ([this] { processor.setValue ("low", 700.0f); });
    // Until the living control has its third value: an instrumented build
    // can take longer than a few polls to hand it over.
    savu::test::pumpMessagesUntil ([this] { return control.applied.size() >= 3; });

    EXPECT_EQ (control.applied, juce::StringArray ("low=500", "low=600", "low=700"));
}

/*
 * Checks that isMessageThread answers correctly on and off the message thread without taking a
 * lock, and that it follows the message thread when setCurrentThreadAsMessageThread moves it. The
 * helpers run a query on this thread or on a fresh one while a lock counter watches. They return
 * the query's answer and the number of locks counted.
 */
#include "pluginCore/threading/MessageThread.h"
#include "tests/support/LockCounter.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct Answer
{
    bool isMessageThread = false;
    // Stays at -1 until a query has run, so a case that never ran cannot pass as taking no locks.
    int locks = -1;
};

template <typename Query>
Answer askOnThisThread (Query&& query)
{
    Answer answer;
    savu::test::ScopedLockCounter counter;
    answer.isMessageThread = query();
    answer.locks = counter.getCount();
    return answer;
}

template <typename Query>
Answer askOnAnotherThread (Query&& query)
{
    Answer answer;
    // Joining before returning keeps the captured references to answer and query alive for the
    // whole run.
    std::thread worker ([&] { answer = askOnThisThread (query); });
    worker.join();
    return answer;
}
} // namespace

TEST (MessageThreadTest, TellsTheMessageThreadFromAnyOtherWithoutTakingALock)
{
    ASSERT_NE (juce::MessageManager::getInstanceWithoutCreating(), nullptr);

    const auto ours = [] { return ov::pluginCore::isMessageThread(); };
    const auto juces = [] { return juce::MessageManager::existsAndIsCurrentThread(); };

    struct Case
    {
        const char* name;
        Answer answer;
        bool expected;
    };

    const Case cases[] = {
        { "message thread", askOnThisThread (ours), true },
        { "another thread", askOnAnotherThread (ours), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.answer.isMessageThread, c.expected);
        EXPECT_EQ (c.answer.locks, 0);
    }

    if (! savu::test::ScopedLockCounter::isAvailable())
        GTEST_SKIP() << "locks cannot be counted in this build";

    // The counter sees the lock that JUCE's own query takes.
    const auto reference = askOnAnotherThread (juces);
    // JUCE's own query takes a lock, so a positive count here shows the counter works and that the
    // zero counts above mean something.
    EXPECT_FALSE (reference.isMessageThread);
    EXPECT_GT (reference.locks, 0);
}

TEST (MessageThreadTest, FollowsTheMessageThreadWhenAHostMovesIt)
{
    auto* manager = juce::MessageManager::getInstance();
    bool workerBeforeMove = true, workerAfterMove = false, testThreadMeanwhile = true;

    std::thread host ([&]
    {
        workerBeforeMove = ov::pluginCore::isMessageThread();
        manager->setCurrentThreadAsMessageThread();
        workerAfterMove = ov::pluginCore::isMessageThread();
    });
    host.join();

    testThreadMeanwhile = ov::pluginCore::isMessageThread();
    // Hands the message thread back to the test thread, which the last expectation checks.
    manager->setCurrentThreadAsMessageThread();

    EXPECT_FALSE (workerBeforeMove);
    EXPECT_TRUE (workerAfterMove);
    EXPECT_FALSE (testThreadMeanwhile);
    EXPECT_TRUE (ov::pluginCore::isMessageThread());
}

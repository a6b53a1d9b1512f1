#include "processor/SavuAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryDataFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// The limits of the processor's undo manager: JUCE's defaults.
constexpr int maxStoredUnits = 30000;
constexpr int maxTransactions = 30;

// The tree's recorder copies parameter values ten times a second: an hour of host
// automation is this many copies, each with every parameter changed.
constexpr int copiesInAnHour = 10 * 60 * 60;

int numTransactions (const juce::UndoManager& undoManager)
{
    return undoManager.getUndoDescriptions().size() + undoManager.getRedoDescriptions().size();
}
} // namespace

TEST (AutomationUndoHistory, AnHourOfAutomationOfEveryParameterKeepsTheUndoHistoryWithinItsLimits)
{
    savu::test::TemporaryDataFolders dataFolders;
    SavuAudioProcessor processor;
    processor.registerParameterListeners();
    auto& undoManager = processor.getUndoManager();
    const auto parameters = processor.getParameters();

    // The user's last gesture in the editor: automation follows it for an hour.
    auto& touched = *parameters.getFirst();
    undoManager.beginNewTransaction();
    touched.beginChangeGesture();
    touched.setValueNotifyingHost (1.0f - touched.getValue());
    touched.endChangeGesture();
    processor.getTreeRecorder().flushParameterValues();
    ASSERT_EQ (numTransactions (undoManager), 1);

    // The host's audio thread: every parameter sweeps, round after round.
    std::atomic<int> rounds { 0 };
    std::atomic<bool> playing { true };
    std::thread host ([&]
    {
        for (int round = 1; playing.load(); ++round)
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost ((float) ((round + parameter->getParameterIndex()) % 101) / 100.0f);

            rounds.store (round);
        }
    });

    auto worstUnits = 0;
    auto worstTransactions = 0;

    for (int copy = 0; copy < copiesInAnHour; ++copy)
    {
        // Each copy sees at least one full round of changes.
        for (const auto seen = rounds.load(); rounds.load() <= seen + 1;)
            std::this_thread::yield();

        processor.getTreeRecorder().flushParameterValues();

        // Now and then the message loop runs, and with it the recorder's timer.
        if (copy % 3600 == 0)
            savu::test::pumpMessagesFor (250);

        worstUnits = std::max (worstUnits, undoManager.getNumberOfUnitsTakenUpByStoredCommands());
        worstTransactions = std::max (worstTransactions, numTransactions (undoManager));

        if (worstUnits > maxStoredUnits || worstTransactions > maxTransactions)
            break;
    }

    playing = false;
    host.join();

    EXPECT_LE (worstUnits, maxStoredUnits) << "in " << worstTransactions << " transactions";
    EXPECT_LE (worstTransactions, maxTransactions);
    EXPECT_EQ (numTransactions (undoManager), 1) << "automation made undo steps";

    // The tree still follows the automation.
    processor.getTreeRecorder().flushParameterValues();

    for (auto* parameter : parameters)
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).paramID;
        EXPECT_EQ ((float) processor.apvts.state.getChildWithProperty ("id", id)["value"], processor.apvts.getRawParameterValue (id)->load()) << id;
    }
}

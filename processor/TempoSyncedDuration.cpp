/*
 * Recomputes the synced pre-delay from the host position. While sync is off nothing is read, and
 * seconds is recalculated only when the time signature or tempo moved, or force is set.
 */
#include "processor/TempoSyncedDuration.h"

#include "pluginCore/plugin/ApproximatelyEqual.h"
#include "processor/NoteDivisions.h"

void TempoSyncedDuration::update (bool force, const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    if (! sync)
        return;

    auto changed = false;

    if (const auto signature = position.getTimeSignature())
    {
        const auto newNumerator = juce::jmax (signature->numerator, 1);
        const auto newDenominator = juce::jmax (signature->denominator, 1);
        changed = newNumerator != timeSigNumerator || newDenominator != timeSigDenominator;
        timeSigNumerator = newNumerator;
        timeSigDenominator = newDenominator;
    }

    if (const auto hostBpm = position.getBpm())
    {
        // A tempo under 10 bpm is held at 10, and a tempo approximately equal to the stored one
        // leaves changed false.
        const auto newBpm = juce::jmax (*hostBpm, 10.0);

        if (! ov::pluginCore::approximatelyEqual (newBpm, bpm))
        {
            bpm = newBpm;
            changed = true;
        }
    }

    if (force || changed)
        seconds = noteDivisionToSeconds (bpm, timeSigDenominator, numerator, denominator);
}

/*
 * Turns the percent, hertz and semitone settings into targets on the wet path: percents become
 * fractions, recirculation and size are scaled by 0.9, and one set of diffusion, size and cut-offs
 * reaches all four tone stages.
 */
#include "engine/WetSignalSettings.h"

#include "engine/WetSignalProcessor.h"

void WetSignalSettings::applyTo (WetSignalProcessor& wet) const noexcept
{
    auto& tone = wet.toneStage;
    const auto& branches = wet.branches;

    const auto feedbackAmount = feedbackPercent * 0.01f;

    // While frozen the recirculation stays at 1 and feedback changes wait.
    if (! wet.freeze)
    {
        // Scaled by 0.9, so full feedback gives 0.9, below the 1 that freeze sets.
        wet.unfrozenRecirculation = feedbackAmount * 0.9f;
        tone.recirculation.setTargetValue (wet.unfrozenRecirculation);

        for (const auto& branch : branches)
            branch->feedbackAmount.setTargetValue (feedbackAmount);
    }

    const auto diffusionAmount = diffusionPercent * 0.01f;
    const auto sizeAmount = sizePercent * 0.01f * 0.9f;

    for (auto* stage : { &tone, &branches[0]->toneStage, &branches[1]->toneStage, &branches[2]->toneStage })
    {
        stage->diffusion.setTargetValue (diffusionAmount);
        stage->size.setTargetValue (sizeAmount);
        stage->lowCut.setTargetValue (lowCutHz);
        stage->highCut.setTargetValue (highCutHz);
    }

    for (const auto& branch : branches)
        branch->toneStage.modulationDepth.setTargetValue (diffusionAmount * 0.02f);

    branches[0]->setShift (pitchShift1Semitones, pitchShift1Reverse);
    branches[1]->setShift (pitchShift2Semitones, pitchShift2Reverse);

    // Runs after the feedback block. When freeze turns on, unfrozenRecirculation was just stored
    // above. When it turns off, that block was skipped, so the stored value returns and a new
    // feedback waits for the next call.
    if (freeze != wet.freeze)
    {
        wet.freeze = freeze;
        tone.recirculation.setTargetValue (freeze ? 1.0f : wet.unfrozenRecirculation);
    }

    for (size_t b = 0; b < branchLevelPercent.size(); ++b)
        wet.branchGains[b].setTargetValue (branchLevelPercent[b] * 0.01f);

    branches[2]->setShift (freqShiftHz, freqShiftReverse);

    // 0 % gives 0.01 and 100 % gives 0.31; the clamp acts only outside 0 to 100.
    wet.engine.rate.setTargetValue (juce::jlimit (0.0f, 1.0f, modPercent * 0.003f + 0.01f));
    wet.engine.depth.setTargetValue (modPercent * 0.01f);

    const auto widthAmount = widthPercent * 0.01f;
    wet.engine.width.setTargetValue (widthAmount);
    tone.width.setTargetValue (widthAmount);

    for (const auto& branch : branches)
        branch->setWidth (widthAmount);
}

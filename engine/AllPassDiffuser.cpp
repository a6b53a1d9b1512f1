#include "engine/AllPassDiffuser.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float stageGain = 0.7f;
constexpr double referenceSampleRate = 44100.0;
}

AllPassDiffuser::AllPassDiffuser()
{
    for (int i = 0; i < numStages; ++i)
    {
        leftStages.add (new AllPassFilter());
        rightStages.add (new AllPassFilter());
        lfos.add (new RandomLfo (0.0f));
    }

    resizeBuffers();
    updateDelayTimes();
}

void AllPassDiffuser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    sampleRateFactor = sampleRate / referenceSampleRate;
    resizeBuffers();

    for (auto* lfo : lfos)
        lfo->prepare ((float) sampleRate);

    // Preparing snaps every source to its target: the next step must look.
    lastModulationDepth = std::numeric_limits<float>::quiet_NaN();

    updateDelayTimes();
    updateCoefficients();
}

void AllPassDiffuser::resizeBuffers()
{
    for (int i = numStages; --i >= 0;)
    {
        const auto leftCapacity = (int) std::ceil (leftBaseDelays[(size_t) i] * sampleRateFactor);
        const auto rightCapacity = (int) std::ceil (rightBaseDelays[(size_t) i] * sampleRateFactor);

        if (leftStages[i]->getSize() < leftCapacity)
            leftStages[i]->setSize (leftCapacity);

        if (rightStages[i]->getSize() < rightCapacity)
            rightStages[i]->setSize (rightCapacity);
    }

    clear();
}

void AllPassDiffuser::clear() noexcept
{
    for (int i = numStages; --i >= 0;)
    {
        leftStages[i]->clear();
        rightStages[i]->clear();
    }
}

void AllPassDiffuser::setSize (float newSize) noexcept
{
    newSize = juce::jlimit (0.0f, 1.0f, newSize);

    if (newSize != size)
    {
        size = newSize;
        updateDelayTimes();
    }
}

void AllPassDiffuser::setDiffusion (float newDiffusion) noexcept
{
    newDiffusion = juce::jlimit (0.0f, 1.0f, newDiffusion);

    if (newDiffusion != diffusion)
    {
        diffusion = newDiffusion;
        updateCoefficients();
    }
}

void AllPassDiffuser::setLfoRate (float newRate) noexcept
{
    lfoRate = newRate;

    for (auto* lfo : lfos)
        lfo->setRate (newRate);
}

void AllPassDiffuser::setRandomSeed (juce::int64 seed) noexcept
{
    juce::Random seeds (seed);

    for (auto* lfo : lfos)
        lfo->setRandomSeed (seeds.nextInt64());
}

void AllPassDiffuser::updateDelayTimes() noexcept
{
    for (int i = numStages; --i >= 0;)
        updateDelayTime (i);
}

float AllPassDiffuser::delayFactor (int stage) const noexcept
{
    return (float) sampleRateFactor * size * (1.0f - modulation[(size_t) stage]);
}

void AllPassDiffuser::updateDelayTime (int stage) noexcept
{
    applyDelayFactor (stage, delayFactor (stage));
}

void AllPassDiffuser::applyDelayFactor (int stage, float factor) noexcept
{
    const auto i = (size_t) stage;
    delayFactors[i] = factor;
    leftStages.getUnchecked (stage)->setDelay ((float) leftBaseDelays[i], factor);
    rightStages.getUnchecked (stage)->setDelay ((float) rightBaseDelays[i], factor);
}

void AllPassDiffuser::updateCoefficients() noexcept
{
    for (int i = numStages; --i >= 1;)
    {
        const auto sign = (i % 2 != 0) ? -1.0f : 1.0f;
        const auto g = juce::jlimit (-1.0f, 1.0f, sign * diffusion * stageGain);
        leftStages[i]->setCoefficient (g);
        rightStages[i]->setCoefficient (g);
    }

    leftStages[0]->setCoefficient (-stageGain);
    rightStages[0]->setCoefficient (-stageGain);
}

void AllPassDiffuser::advanceModulation() noexcept
{
    // Sources that hold still (rate 0, the wet path's own stage) at an
    // unchanged depth give every stage the modulation it already has.
    if (! (lfoRate > 0.0f) && modulationDepth == lastModulationDepth)
        return;

    lastModulationDepth = modulationDepth;

    // A stage's delays depend only on the size and its own modulation value;
    // setSize keeps them current, so a stage needs recomputing only when its
    // delay scale moved (never while the depth is 0, every few dozen samples
    // at the branches' slow rate). The value itself moves on most samples,
    // at random, so it is not tested: that branch could not be predicted.
    for (int i = numStages; --i >= 0;)
    {
        modulation[(size_t) i] = lfos.getUnchecked (i)->getNextValue() * modulationDepth;

        if (const auto factor = delayFactor (i); factor != delayFactors[(size_t) i])
            applyDelayFactor (i, factor);
    }
}

void AllPassDiffuser::process (float& left, float& right, float& firstStageLeft, float& firstStageRight) noexcept
{
    advanceModulation();

    auto* const* l = leftStages.getRawDataPointer();
    auto* const* r = rightStages.getRawDataPointer();

    // Both sides step by step, in locals: each stage waits for the one
    // before it, so the two sides' chains run side by side.
    auto x = left;
    auto y = right;

    firstStageLeft = l[0]->processSample (x);
    firstStageRight = r[0]->processSample (y);

    auto stage = [&] (int i)
    {
        x = l[i]->processSample (x);
        y = r[i]->processSample (y);

        if (i % 2 != 0)
        {
            x = -x;
            y = -y;
        }
    };

    stage (1);
    stage (2);
    stage (3);
    stage (4);
    stage (5);
    stage (6);

    left = x;
    right = y;
}

void AllPassDiffuser::process (float* left, float* right, float* firstStageLeft, float* firstStageRight,
                               const float* depths, int numSamples) noexcept
{
    jassert (numSamples <= maximumBlockSize);
    numSamples = juce::jmin (numSamples, maximumBlockSize);

    if (numSamples <= 0)
        return;

    // The modulation runs first for the whole block, one stage at a time
    // (each stage has its own source), recording where the stage reads at
    // every sample; then each stage runs over the block in turn. A stage's
    // output at a sample depends only on its input there and its own past,
    // so the order of the work changes nothing in the result.
    const auto scale = (float) sampleRateFactor * size;

    // The sources' values wait in the right-hand delay rows, which are only
    // filled once the factors have been worked out from them.
    std::array<RandomLfo*, numStages> sources {};
    std::array<float*, numStages> randomValues {};

    for (int i = 0; i < numStages; ++i)
    {
        sources[(size_t) i] = lfos.getUnchecked (i);
        randomValues[(size_t) i] = blockDelays[(size_t) i][1].data();
    }

    RandomLfo::getNextValues (sources, randomValues, numSamples);

    for (int i = 0; i < numStages; ++i)
    {
        const auto stage = (size_t) i;
        const auto& leftStage = *leftStages.getUnchecked (i);
        const auto& rightStage = *rightStages.getUnchecked (i);
        auto& leftDelays = blockDelays[stage][0];
        auto& rightDelays = blockDelays[stage][1];
        auto& factors = blockFactors;

        const auto* random = randomValues[stage];

        // m = random x depth, and from it the delay scale of delayFactor.
        modulation[stage] = random[numSamples - 1] * depths[numSamples - 1];

        for (int n = 0; n < numSamples; ++n)
            factors[(size_t) n] = scale * (1.0f - random[n] * depths[n]);

        const auto storedFactor = delayFactors[stage];
        auto moved = 0;

        for (int n = 0; n < numSamples; ++n)
            moved |= factors[(size_t) n] != storedFactor ? 1 : 0;

        // Mostly the scale holds for the whole stretch, and the stages read
        // at their stored delays.
        stageDelays[stage] = { nullptr, nullptr };

        if (! moved)
            continue;

        // Each sample's delays, as applying its scale would leave them; the
        // stages then keep the last.
        leftStage.delaysFor ((float) leftBaseDelays[stage], factors.data(), leftDelays.data(), numSamples);
        rightStage.delaysFor ((float) rightBaseDelays[stage], factors.data(), rightDelays.data(), numSamples);
        stageDelays[stage] = { leftDelays.data(), rightDelays.data() };
        applyDelayFactor (i, factors[(size_t) numSamples - 1]);
    }

    modulationDepth = lastModulationDepth = depths[numSamples - 1];

    leftStages.getUnchecked (0)->process (left, firstStageLeft, stageDelays[0][0], numSamples);
    rightStages.getUnchecked (0)->process (right, firstStageRight, stageDelays[0][1], numSamples);

    for (int i = 1; i < numStages; ++i)
    {
        leftStages.getUnchecked (i)->process (left, left, stageDelays[(size_t) i][0], numSamples);
        rightStages.getUnchecked (i)->process (right, right, stageDelays[(size_t) i][1], numSamples);

        if (i % 2 != 0)
        {
            juce::FloatVectorOperations::negate (left, left, numSamples);
            juce::FloatVectorOperations::negate (right, right, numSamples);
        }
    }
}

const AllPassFilter& AllPassDiffuser::getStage (int side, int index) const noexcept
{
    jassert (juce::isPositiveAndBelow (index, numStages));
    index = juce::jlimit (0, numStages - 1, index);
    return side == 0 ? *leftStages.getUnchecked (index) : *rightStages.getUnchecked (index);
}

#include "pluginCore/plugin/BypassCrossfader.h"

#include "pluginCore/plugin/ApproximatelyEqual.h"

#include <cmath>

namespace ov::pluginCore
{

namespace
{
/** The input that feeds a channel: its own, or for an output without an
    input of its own, channel 0's; null for silence, when there is no input. */
const float* inputFeeding (const juce::AudioBuffer<float>& buffer, int channel, int numInputs) noexcept
{
    if (channel < numInputs)
        return buffer.getReadPointer (channel);

    return numInputs > 0 ? buffer.getReadPointer (0) : nullptr;
}

float sampleOf (const float* input, int index) noexcept
{
    return input != nullptr ? input[index] : 0.0f;
}
} // namespace

void BypassCrossfader::prepare (double sampleRate, int numChannels, int maximumLatencySamples)
{
    if (! prepared || maximumLatencySamples > delayCapacity)
    {
        delayCapacity = juce::jmax (0, maximumLatencySamples);
        delayLine.setMaximumDelayInSamples (delayCapacity);
    }

    delayChannels = juce::jmax (1, numChannels);
    delayLine.prepare ({ sampleRate, 1, (juce::uint32) delayChannels }); // it has no use for a block size

    // A fade never lasts longer than the ramp, even when it turns back half
    // way, so its buffers hold one ramp.
    const auto fadeLength = juce::jmax (0, (int) std::floor (fadeSeconds * sampleRate));
    productGain.reset (fadeLength);
    fadeInput.setSize (delayChannels, juce::jmax (1, fadeLength));
    fadeGains.assign ((size_t) juce::jmax (1, fadeLength), 0.0f);
    fadingSamples = 0;

    prepared = true;
    started = false;
    productSilenced = false;
}

void BypassCrossfader::setLatencySamples (int latencySamples) noexcept
{
    const auto delay = (float) juce::jlimit (0, delayLine.getMaximumDelayInSamples(), latencySamples);

    if (! approximatelyEqual (delayLine.getDelay(), delay))
        delayLine.setDelay (delay);
}

BypassCrossfader::ProductRun BypassCrossfader::pushInput (juce::AudioBuffer<float>& buffer, int numInputChannels, bool hostBypassed) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto numInputs = juce::jlimit (0, buffer.getNumChannels(), numInputChannels);
    blockBypassed = hostBypassed;
    fadingSamples = 0;

    if (! prepared)
    {
        if (hostBypassed)
        {
            for (int channel = numInputs; channel < buffer.getNumChannels(); ++channel)
            {
                if (numInputs > 0)
                    buffer.copyFrom (channel, 0, buffer, 0, 0, numSamples);
                else
                    buffer.clear (channel, 0, numSamples);
            }
        }

        return { ! hostBypassed, hostBypassed ? 0 : numSamples, false };
    }

    const auto target = hostBypassed ? 0.0f : 1.0f;

    if (! started)
    {
        started = true;
        productGain.setCurrentAndTargetValue (target);
        productSilenced = hostBypassed;
    }
    else
    {
        productGain.setTargetValue (target);
    }

    while (fadingSamples < numSamples && productGain.isSmoothing())
        fadeGains[(size_t) fadingSamples++] = productGain.getNextValue();

    // Read through read pointers where the block stays the product's input:
    // a buffer marked clear stays marked for the product. Channel 0 goes
    // last: the output-only channels read its input before a bypass writes
    // its delayed input over it.
    const auto channels = juce::jmin (buffer.getNumChannels(), delayChannels);

    for (int channel = channels; --channel >= 0;)
    {
        const auto* input = inputFeeding (buffer, channel, numInputs);
        auto* faded = fadeInput.getWritePointer (channel);
        int i = 0;

        for (; i < fadingSamples; ++i)
        {
            delayLine.pushSample (channel, sampleOf (input, i));
            faded[i] = delayLine.popSample (channel);
        }

        if (hostBypassed)
        {
            auto* output = buffer.getWritePointer (channel);

            for (; i < numSamples; ++i)
            {
                delayLine.pushSample (channel, sampleOf (input, i));
                output[i] = delayLine.popSample (channel);
            }
        }
        else
        {
            for (; i < numSamples; ++i)
            {
                delayLine.pushSample (channel, sampleOf (input, i));
                delayLine.popSample (channel);
            }
        }
    }

    if (! hostBypassed)
    {
        const auto restarts = productSilenced;
        productSilenced = false;
        return { true, numSamples, restarts };
    }

    buffer.setNotClear();
    const auto runs = fadingSamples > 0;
    productSilenced = ! productGain.isSmoothing();
    return { runs, fadingSamples, false };
}

void BypassCrossfader::mixOutput (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! prepared)
        return;

    const auto channels = juce::jmin (buffer.getNumChannels(), delayChannels);

    if (fadingSamples > 0)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            auto* output = buffer.getWritePointer (channel);
            const auto* faded = fadeInput.getReadPointer (channel);

            // Written as two products, so that the ends of the ramp give
            // either signal exactly.
            for (int i = 0; i < fadingSamples; ++i)
            {
                const auto gain = fadeGains[(size_t) i];
                output[i] = gain * output[i] + (1.0f - gain) * faded[i];
            }
        }
    }

    if (blockBypassed)
        for (int channel = channels; channel < buffer.getNumChannels(); ++channel)
            buffer.clear (channel, 0, buffer.getNumSamples());
}

} // namespace ov::pluginCore

#pragma once

namespace ov::pluginCore
{

/** The sample rates and block sizes a plug-in built on the framework runs at.

    Hosts hand whatever they like: a rate of 0, NaN or 1e9, a block of 2^30
    samples. Every memory of a plug-in is sized from the rate and the block
    size, so a value beyond these bounds must never get as far as a
    preparation: the format clients refuse or ignore such a rate, and no
    block size beyond the largest is prepared for (longer blocks run in
    slices of it).
*/
struct ProcessingLimits
{
    /** The lowest and highest sample rates, Hz. */
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 768000.0;

    /** The longest block prepared for, samples. */
    static constexpr int largestBlockSize = 1 << 20;

    /** True for a finite rate within [lowestSampleRate, highestSampleRate]. */
    static constexpr bool isUsableSampleRate (double sampleRate) noexcept
    {
        // Written so that NaN fails both tests.
        return sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate;
    }

    /** The block size to prepare for when a host announces this one: at most
        largestBlockSize; 0 for a block size that is not positive. */
    static constexpr int preparedBlockSizeFor (int announced) noexcept
    {
        return announced <= 0 ? 0 : (announced > largestBlockSize ? largestBlockSize : announced);
    }
};

} // namespace ov::pluginCore

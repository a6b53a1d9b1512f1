#include "engine/WetSignalSettings.h"
#include "processor/ParameterIds.h"
#include "processor/PitchIntervals.h"
#include "processor/SavuAudioProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TemporaryDataFolders.h"
#include "tests/support/WaitLimits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A host transport that the tests move by hand. */
struct FakePlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void set (double bpm, int numerator, int denominator, juce::int64 samplePosition = 0, bool playing = false)
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        info.setTimeInSamples (samplePosition);
        info.setIsPlaying (playing);
        position = info;
    }

    juce::Optional<PositionInfo> position;
};

float decibelsToGain (float db)
{
    return std::pow (10.0f, 0.05f * db);
}

class SavuProcessingTest : public ::testing::Test
{
protected:
    SavuProcessingTest()
    {
        processor.registerParameterListeners();
        processor.setPlayHead (&playHead);
        processor.setRandomSeed (1234567);
    }

    ~SavuProcessingTest() override { processor.setPlayHead (nullptr); }

    void set (const juce::String& id, float plainValue)
    {
        setOn (processor, id, plainValue);
    }

    static void setOn (SavuAudioProcessor& target, const juce::String& id, float plainValue)
    {
        auto* parameter = target.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    void prepare (double sampleRate = 48000.0, int blockSize = 512)
    {
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** A block of a steady 997 Hz sine on the left and 0.3 of it on the right. */
    static juce::AudioBuffer<float> sineBlock (int numSamples, int offset = 0)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = 0.5f * std::sin ((float) (offset + i) * juce::MathConstants<float>::twoPi * 997.0f / 48000.0f);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, 0.3f * x);
        }

        return buffer;
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    /** Processes numBlocks silent blocks of 256 samples (into a buffer
        made beforehand, so that nothing here allocates). */
    void runSilence (SavuAudioProcessor& target, int numBlocks)
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            silentBlock.clear();
            target.processBlock (silentBlock, midiBlock);
        }
    }

    /** Processes silent blocks, as a host would while the pre-delay lines
        grow, until they hold a delay of samples; false when they still do
        not after a wait that a hang alone reaches. Meanwhile every block must
        hold the delay at what the lines have. */
    bool runUntilLinesHold (SavuAudioProcessor& target, double samples)
    {
        const auto& line = target.getWetSignalProcessor().preDelayLines[0];
        const auto giveUp = savu::test::hangDeadline();

        while ((double) line.getMaximumDelaySamples() < samples)
        {
            if (juce::Time::getMillisecondCounter() > giveUp)
                return false;

            juce::Thread::sleep (1);
            runSilence (target, 1);
            EXPECT_NEAR (line.delaySamples.getTargetValue(), juce::jmin (samples, (double) line.getMaximumDelaySamples()), 0.5);
        }

        return true;
    }

    /** Feeds an impulse into both channels and returns how many samples
        later the first sound comes out, or -1 within maximumSamples. */
    int firstSoundAfterAnImpulse (SavuAudioProcessor& target, int maximumSamples)
    {
        for (int start = 0; start < maximumSamples; start += silentBlock.getNumSamples())
        {
            silentBlock.clear();

            if (start == 0)
            {
                silentBlock.setSample (0, 0, 1.0f);
                silentBlock.setSample (1, 0, 1.0f);
            }

            target.processBlock (silentBlock, midiBlock);

            for (int i = 0; i < silentBlock.getNumSamples(); ++i)
                if (silentBlock.getSample (0, i) != 0.0f || silentBlock.getSample (1, i) != 0.0f)
                    return start + i;
        }

        return -1;
    }

    double preDelayTarget() const
    {
        return processor.getWetSignalProcessor().preDelayLines[0].delaySamples.getTargetValue();
    }

    savu::test::TemporaryDataFolders dataFolders;
    FakePlayHead playHead;
    SavuAudioProcessor processor;
    juce::AudioBuffer<float> silentBlock { 2, 256 };
    juce::MidiBuffer midiBlock;
};
} // namespace

TEST_F (SavuProcessingTest, ABlockBeforePreparationIsSilent)
{
    auto buffer = sineBlock (512);
    process (buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
}

TEST_F (SavuProcessingTest, DryLevelWithWetOff)
{
    struct Case { float dryDb; float expectedRatio; };

    for (auto c : { Case { -60.0f, 0.0f },                         // at the floor: silence
                    Case { -59.9f, 2.0f * decibelsToGain (-59.9f) },
                    Case { -6.0f, 2.0f * decibelsToGain (-6.0f) },   // about unity
                    Case { 0.0f, 2.0f },
                    Case { 12.0f, 2.0f * decibelsToGain (12.0f) } })
    {
        set (ParameterIds::wetEnabled, 0.0f);
        set (ParameterIds::wet, 12.0f);
        set (ParameterIds::dry, c.dryDb);
        prepare();

        // The wet path is off from the first sample after prepare, however loud.
        for (int block = 0; block < 4; ++block)
        {
            auto buffer = sineBlock (512, block * 512);
            const auto input = buffer;
            process (buffer);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 512; ++i)
                    ASSERT_NEAR (buffer.getSample (channel, i), c.expectedRatio * input.getSample (channel, i), 1.0e-6f)
                        << c.dryDb << " dB, block " << block << ", channel " << channel << ", sample " << i;
        }
    }
}

TEST_F (SavuProcessingTest, DrySwitchedOffIsSilentFromTheFirstSampleWhateverItsLevel)
{
    // The wet path runs but is heard through no branch: it adds exact zeros.
    for (const auto& id : { ParameterIds::pitchShift1Gain, ParameterIds::pitchShift2Gain, ParameterIds::freqShiftGain })
        set (id, 0.0f);

    set (ParameterIds::dryEnabled, 0.0f);
    set (ParameterIds::dry, 12.0f);
    prepare();

    for (int block = 0; block < 4; ++block)
    {
        auto buffer = sineBlock (512, block * 512);
        process (buffer);
        EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f) << "block " << block;
    }
}

TEST_F (SavuProcessingTest, SettingsHandedAfterPreparationHoldFromTheFirstSample)
{
    prepare();

    // A preset that a host hands after switching the plug-in on, far from
    // the defaults in every setting that ramps; both paths heard. The sound
    // keeps each value as the parameter holds it, after its round trip
    // through the normalised range.
    const auto setAndRead = [this] (const juce::String& id, float plainValue)
    {
        set (id, plainValue);
        return processor.apvts.getRawParameterValue (id)->load();
    };

    WetSignalSettings sound;
    sound.feedbackPercent = setAndRead (ParameterIds::feedback, 85.0f);
    sound.sizePercent = setAndRead (ParameterIds::size, 20.0f);
    sound.diffusionPercent = setAndRead (ParameterIds::diffusion, 30.0f);
    sound.modPercent = setAndRead (ParameterIds::mod, 100.0f);
    sound.widthPercent = setAndRead (ParameterIds::width, 30.0f);
    sound.lowCutHz = setAndRead (ParameterIds::lowCut, 300.0f);
    sound.highCutHz = setAndRead (ParameterIds::hiCut, 2500.0f);
    sound.branchLevelPercent = { setAndRead (ParameterIds::pitchShift1Gain, 70.0f),
                                 setAndRead (ParameterIds::pitchShift2Gain, 40.0f),
                                 setAndRead (ParameterIds::freqShiftGain, 90.0f) };
    sound.freqShiftHz = setAndRead (ParameterIds::freqShiftFreq, 100.0f);
    sound.pitchShift1Semitones = intervalIndexToSemitones (juce::roundToInt (setAndRead (ParameterIds::pitchNote1, 15.0f)));
    sound.pitchShift2Semitones = intervalIndexToSemitones (juce::roundToInt (setAndRead (ParameterIds::pitchNote2, 3.0f)));

    // Shorter than the 10 ms ramps: a pre-delay ramping up from nothing
    // would let the sine through at once, at a lower pitch, where the right
    // one stays silent for 3 ms; and the wet path sounds within the ramps of
    // the branch levels and the tone stages.
    const auto preDelaySamples = std::round (setAndRead (ParameterIds::predelayFreeTime, 3.0f) * 0.001f * 48000.0);
    const auto dryGain = decibelsToGain (setAndRead (ParameterIds::dry, -9.0f));
    const auto wetGain = decibelsToGain (setAndRead (ParameterIds::wet, 3.0f));

    // What the wet path sounds like when it has had the settings all along:
    // set before it is prepared, which snaps every ramp.
    WetSignalProcessor reference;
    reference.setRandomSeed (1234567);
    sound.applyTo (reference);

    for (auto& line : reference.preDelayLines)
        line.delaySamples.setTargetValue (preDelaySamples);

    reference.prepare (48000.0, 512);

    for (int block = 0; block < 20; ++block)
    {
        auto buffer = sineBlock (512, block * 512);
        const auto input = buffer;
        auto expected = buffer;
        process (buffer);

        // The processor flushes denormals while it runs; so must the reference.
        const juce::ScopedNoDenormals noDenormals;
        sound.applyTo (reference);
        reference.process (expected);

        // Both paths at their levels, doubled on the way out.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (channel, i),
                           (expected.getSample (channel, i) * wetGain + input.getSample (channel, i) * dryGain) * 2.0f)
                    << "block " << block << ", channel " << channel << ", sample " << i;
    }
}

TEST_F (SavuProcessingTest, ALevelChangedAfterTheFirstBlockMovesToItsNewSoundOverTenMilliseconds)
{
    struct Change { juce::String id; float from, to; };

    // Each weighs one path that the others leave as it is, so that the
    // output is the old sound moved towards the new one by the share of
    // the ramp gone by.
    for (const auto& change : { Change { ParameterIds::dry, 0.0f, -40.0f },
                                Change { ParameterIds::dryEnabled, 1.0f, 0.0f },
                                Change { ParameterIds::wet, 0.0f, -40.0f },
                                Change { ParameterIds::wetEnabled, 0.0f, 1.0f },
                                Change { ParameterIds::pitchShift1Gain, 90.0f, 10.0f },
                                Change { ParameterIds::freqShiftGain, 0.0f, 100.0f } })
    {
        SCOPED_TRACE (change.id + " from " + juce::String (change.from) + " to " + juce::String (change.to));

        // One processor changed after its first block, one that keeps the
        // old value and one that has had the new value from the start.
        SavuAudioProcessor changed, unchanged, settled;
        juce::MidiBuffer midi;

        for (auto* p : { &changed, &unchanged, &settled })
        {
            p->setRandomSeed (1234567);
            setOn (*p, change.id, p == &settled ? change.to : change.from);
            p->prepareToPlay (48000.0, 512);

            auto first = sineBlock (512);
            p->processBlock (first, midi);
        }

        setOn (changed, change.id, change.to);

        auto moving = sineBlock (512, 512);
        auto before = moving, after = moving;
        changed.processBlock (moving, midi);
        unchanged.processBlock (before, midi);
        settled.processBlock (after, midi);

        // How far the output has gone from the old sound towards the new one
        // over a stretch of the block: 0 not at all, 1 all the way.
        const auto shareOfTheWay = [&] (int start, int end)
        {
            double along = 0.0, whole = 0.0;

            for (int channel = 0; channel < 2; ++channel)
            {
                for (int i = start; i < end; ++i)
                {
                    const auto difference = (double) after.getSample (channel, i) - before.getSample (channel, i);
                    along += ((double) moving.getSample (channel, i) - before.getSample (channel, i)) * difference;
                    whole += difference * difference;
                }
            }

            EXPECT_GT (std::sqrt (whole / (2.0 * (end - start))), 1.0e-4) << "the change is heard in samples " << start << " to " << end;
            return along / whole;
        };

        // A straight 10 ms ramp (480 samples) has gone (i + 1) / 480 of the
        // way at sample i: a few samples in, next to nothing; halfway
        // through, half; after it, all the way.
        const auto rampShare = [] (int i) { return juce::jmin (1.0, (i + 1) / 480.0); };

        for (const auto& [start, end] : { std::pair { 0, 24 }, std::pair { 228, 252 }, std::pair { 488, 512 } })
        {
            const auto share = shareOfTheWay (start, end);
            EXPECT_GE (share, rampShare (start) - 0.01) << "samples " << start << " to " << end;
            EXPECT_LE (share, rampShare (end - 1) + 0.01) << "samples " << start << " to " << end;
        }
    }
}

TEST_F (SavuProcessingTest, APreDelayShortenedAfterTheFirstBlockGlidesToItsNewTime)
{
    // Only the wet path is heard, through taps that stand still.
    SavuAudioProcessor gliding, settled;
    juce::MidiBuffer midi;

    for (auto* p : { &gliding, &settled })
    {
        p->setRandomSeed (1234567);
        setOn (*p, ParameterIds::dryEnabled, 0.0f);
        setOn (*p, ParameterIds::mod, 0.0f);
        setOn (*p, ParameterIds::predelayFreeTime, p == &gliding ? 20.0f : 10.0f);
        p->prepareToPlay (48000.0, 512);
    }

    // A click of four samples 200 before the end of the first block (read
    // at twice the speed, a single sample could fall between two reads),
    // after which the pre-delay of 20 ms becomes 10 ms.
    constexpr int clickAt = 310;

    const auto onset = [&] (SavuAudioProcessor& p)
    {
        juce::AudioBuffer<float> block (2, 512);

        for (int start = 0; start < 8 * 512; start += 512)
        {
            block.clear();

            if (start == 0)
                for (int channel = 0; channel < 2; ++channel)
                    juce::FloatVectorOperations::fill (block.getWritePointer (channel, clickAt), 1.0f, 4);

            p.processBlock (block, midi);

            for (int i = 0; i < 512; ++i)
                if (block.getSample (0, i) != 0.0f || block.getSample (1, i) != 0.0f)
                    return start + i;

            if (start == 0)
                setOn (p, ParameterIds::predelayFreeTime, 10.0f);
        }

        return -1;
    };

    const auto settledOnset = onset (settled);
    ASSERT_GE (settledOnset, 0);

    // Settled at 10 ms, the click is read 480 samples after it came in:
    // 278 after the change. Gliding, the delay loses a sample every sample
    // from the change on, so that the reading runs through the recording at
    // twice the speed and reaches the click, 760 samples ahead of it at the
    // change, about 380 samples after the change, while the glide still
    // runs: some 100 samples after the settled one. A jump would read it
    // with the settled one, and a pre-delay left at 20 ms 480 samples after.
    EXPECT_NEAR (onset (gliding) - settledOnset, 100, 2);
}

TEST_F (SavuProcessingTest, AllBranchLevelsAtZeroLeaveExactlyTheDoubledDrySignal)
{
    for (const auto& id : { ParameterIds::pitchShift1Gain, ParameterIds::pitchShift2Gain, ParameterIds::freqShiftGain })
        set (id, 0.0f);

    set (ParameterIds::feedback, 100.0f);
    set (ParameterIds::freeze, 1.0f);
    prepare();

    const auto dryGain = decibelsToGain (-6.0f);

    for (int block = 0; block < 20; ++block)
    {
        auto buffer = sineBlock (512, block * 512);
        const auto input = buffer;
        process (buffer);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i) * dryGain * 2.0f)
                    << "block " << block << ", channel " << channel << ", sample " << i;
    }
}

TEST_F (SavuProcessingTest, BothPathsAtZeroDecibelsGiveTwiceTheirSum)
{
    set (ParameterIds::dry, 0.0f);
    set (ParameterIds::wet, 0.0f);
    prepare();

    // The reference: the same processor state with the dry path off.
    SavuAudioProcessor wetOnly;
    wetOnly.setRandomSeed (1234567);
    wetOnly.apvts.getParameter (ParameterIds::dry)->setValueNotifyingHost (wetOnly.apvts.getParameter (ParameterIds::dry)->convertTo0to1 (0.0f));
    wetOnly.apvts.getParameter (ParameterIds::wet)->setValueNotifyingHost (wetOnly.apvts.getParameter (ParameterIds::wet)->convertTo0to1 (0.0f));
    wetOnly.apvts.getParameter (ParameterIds::dryEnabled)->setValueNotifyingHost (0.0f);
    wetOnly.prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        auto both = sineBlock (512, block * 512);
        auto wetAlone = both;
        const auto input = both;
        process (both);
        wetOnly.processBlock (wetAlone, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_NEAR (both.getSample (channel, i), wetAlone.getSample (channel, i) + 2.0f * input.getSample (channel, i), 1.0e-5f)
                    << "block " << block << ", sample " << i;
    }
}

TEST_F (SavuProcessingTest, MonoInputFeedsBothOutputsLikeADualMonoInput)
{
    SavuAudioProcessor dualMono;
    dualMono.setRandomSeed (1234567);

    juce::AudioProcessor::BusesLayout monoIn;
    monoIn.inputBuses.add (juce::AudioChannelSet::mono());
    monoIn.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor.setBusesLayout (monoIn));

    prepare();
    dualMono.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    auto wetDiffersBetweenSides = false;

    for (int block = 0; block < 20; ++block)
    {
        auto mono = sineBlock (512, block * 512);
        mono.clear (1, 0, 512); // what the host leaves in the unused channel does not matter
        mono.setSample (1, 0, 123.0f);

        auto stereo = sineBlock (512, block * 512);
        stereo.copyFrom (1, 0, stereo, 0, 0, 512);

        process (mono);
        dualMono.processBlock (stereo, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (mono.getSample (channel, i), stereo.getSample (channel, i)) << "block " << block << ", sample " << i;

        for (int i = 0; i < 512; ++i)
            wetDiffersBetweenSides = wetDiffersBetweenSides || mono.getSample (0, i) != mono.getSample (1, i);
    }

    // The reverb spreads even a mono source: the comparison above is not of two copies of the dry signal.
    EXPECT_TRUE (wetDiffersBetweenSides);
}

TEST_F (SavuProcessingTest, PreDelayInSamples)
{
    struct Case
    {
        bool sync;
        float freeMs;
        int noteValue;            // "predelayNoteTime": 6 is 1/16, 12 is 1/4, 18 is 1/1
        double bpm;
        int numerator, denominator;
        double sampleRate;
        double expectedSamples;
    };

    constexpr double longestAt48k = 32.0 * 48000.0;

    for (auto c : { Case { false, 500.0f, 6, 120.0, 4, 4, 48000.0, 24000.0 },
                    Case { false, 0.0f, 6, 120.0, 4, 4, 48000.0, 0.0 },
                    Case { false, 100.0f, 6, 120.0, 4, 4, 44100.0, 4410.0 },
                    Case { true, 0.0f, 6, 120.0, 4, 4, 48000.0, 6000.0 },      // 1/16 at 120 bpm: 0.125 s
                    Case { true, 0.0f, 6, 120.0, 6, 8, 48000.0, 12000.0 },     // in 6/8 a beat is an eighth
                    Case { true, 0.0f, 12, 90.0, 4, 4, 96000.0, 64000.0 },     // 1/4 at 90 bpm
                    Case { true, 0.0f, 11, 120.0, 4, 4, 48000.0, 16000.0 },    // 1/4t: 1/3 s
                    Case { true, 0.0f, 18, 60.0, 4, 4, 48000.0, 192000.0 },    // 4 s: one sample beyond the prepared lines
                    Case { true, 0.0f, 18, 20.0, 4, 4, 48000.0, 576000.0 },    // 12 s
                    Case { true, 0.0f, 12, 120.0, 4, 128, 48000.0, 768000.0 }, // 32 beats of 1/128 at 120 bpm: 16 s
                    Case { true, 0.0f, 18, 10.0, 4, 128, 48000.0, longestAt48k }, // 768 s: held at 32 s
                    Case { true, 0.0f, 6, 5.0, 4, 4, 48000.0, 72000.0 },       // tempo floored at 10 bpm
                    Case { true, 0.0f, 6, 120.0, 4, 100000, 48000.0, longestAt48k } })
    {
        SCOPED_TRACE (juce::String ("sync ") + (c.sync ? "on, " : "off, ") + juce::String (c.freeMs) + " ms, note "
                      + juce::String (c.noteValue) + ", " + juce::String (c.bpm) + " bpm, " + juce::String (c.numerator)
                      + "/" + juce::String (c.denominator) + " at " + juce::String (c.sampleRate));

        SavuAudioProcessor fresh;
        fresh.setPlayHead (&playHead);
        playHead.set (c.bpm, c.numerator, c.denominator);

        auto& p = fresh.apvts;
        p.getParameter (ParameterIds::predelaySyncOption)->setValueNotifyingHost (c.sync ? 1.0f : 0.0f);
        p.getParameter (ParameterIds::predelayFreeTime)->setValueNotifyingHost (p.getParameter (ParameterIds::predelayFreeTime)->convertTo0to1 (c.freeMs));
        p.getParameter (ParameterIds::predelayNoteTime)->setValueNotifyingHost (p.getParameter (ParameterIds::predelayNoteTime)->convertTo0to1 ((float) c.noteValue));

        fresh.prepareToPlay (c.sampleRate, 256);
        const auto& lines = fresh.getWetSignalProcessor().preDelayLines;

        // The first block holds a longer delay at what the prepared lines hold ...
        const auto held = juce::jmin (c.expectedSamples, c.sampleRate * 4.0 - 1.0);
        runSilence (fresh, 1);
        EXPECT_NEAR (lines[0].delaySamples.getTargetValue(), held, 0.5);

        // ... until the grown lines arrive.
        EXPECT_TRUE (runUntilLinesHold (fresh, c.expectedSamples));
        EXPECT_NEAR (lines[0].delaySamples.getTargetValue(), c.expectedSamples, 0.5);
        EXPECT_EQ (lines[1].delaySamples.getTargetValue(), lines[0].delaySamples.getTargetValue());
        EXPECT_EQ (lines[1].getSize(), lines[0].getSize());
        fresh.setPlayHead (nullptr);
    }
}

TEST_F (SavuProcessingTest, ALongSyncedPreDelayGrowsWithoutAllocatingAndEchoesOnTime)
{
    // 1/1 at 30 bpm in 4/4 lasts 8 s, twice what the lines hold after prepare.
    constexpr double sampleRate = 22050.0;
    constexpr double eightSeconds = 8.0 * sampleRate;

    // The way through the rest of the wet path, measured on an equal
    // processor without pre-delay.
    SavuAudioProcessor reference;
    reference.setRandomSeed (1234567);
    reference.apvts.getParameter (ParameterIds::dryEnabled)->setValueNotifyingHost (0.0f);
    reference.apvts.getParameter (ParameterIds::mod)->setValueNotifyingHost (0.0f);
    reference.prepareToPlay (sampleRate, 256);
    const auto pathDelay = firstSoundAfterAnImpulse (reference, 4096);
    ASSERT_GE (pathDelay, 0);

    playHead.set (30.0, 4, 4);
    set (ParameterIds::predelaySyncOption, 1.0f);
    set (ParameterIds::predelayNoteTime, 18.0f);
    set (ParameterIds::dryEnabled, 0.0f);
    set (ParameterIds::mod, 0.0f);
    prepare (sampleRate, 256);
    const auto& line = processor.getWetSignalProcessor().preDelayLines[0];

    const savu::test::ScopedAllocationCounter allocations;

    // Held at what the prepared lines hold until the grown ones arrive.
    runSilence (processor, 1);
    EXPECT_EQ (line.delaySamples.getTargetValue(), 4.0 * sampleRate - 1.0);
    ASSERT_TRUE (runUntilLinesHold (processor, eightSeconds));
    EXPECT_EQ (line.delaySamples.getTargetValue(), eightSeconds);

    const auto onset = firstSoundAfterAnImpulse (processor, (int) eightSeconds + 4096);
    const auto audioThreadAllocations = allocations.getCount(); // before a failing check allocates its message
    EXPECT_NEAR (onset, eightSeconds + pathDelay, 2.0);
    EXPECT_EQ (audioThreadAllocations, 0);
}

TEST_F (SavuProcessingTest, TempoChangesAndPreparationsWhileTheLinesGrowStaySafe)
{
    set (ParameterIds::predelaySyncOption, 1.0f);
    set (ParameterIds::predelayNoteTime, 18.0f); // 1/1: 16 s at 15 bpm, under 6 s above 40 bpm

    juce::Random random (3);
    juce::AudioBuffer<float> buffer (2, 256);
    const auto& line = processor.getWetSignalProcessor().preDelayLines[0];

    // Preparations at alternating rates while rings are on their way, and a
    // tempo that keeps asking for longer and shorter lines.
    for (int round = 0; round < 6; ++round)
    {
        prepare (round % 2 == 0 ? 44100.0 : 96000.0, 256);
        const savu::test::ScopedAllocationCounter allocations;

        for (int block = 0; block < 40; ++block)
        {
            playHead.set (block % 8 < 4 ? 15.0 : 40.0 + block, 4, 4);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

            process (buffer);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 256; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "round " << round << ", block " << block;

            ASSERT_LE (line.delaySamples.getTargetValue(), (double) line.getMaximumDelaySamples());

            if (block % 5 == 0)
                juce::Thread::sleep (2); // now and then a delivery arrives mid-run
        }

        EXPECT_EQ (allocations.getCount(), 0) << "round " << round;
    }

    // Once the tempo settles, the lines reach what it asks (the last round ran at 96 kHz).
    playHead.set (15.0, 4, 4);
    runSilence (processor, 1);
    ASSERT_TRUE (runUntilLinesHold (processor, 16.0 * 96000.0));
    EXPECT_EQ (preDelayTarget(), 16.0 * 96000.0);
}

TEST_F (SavuProcessingTest, SyncFollowsTheHostTempoAndTheSwitch)
{
    playHead.set (120.0, 4, 4);
    set (ParameterIds::predelayFreeTime, 200.0f);
    prepare();

    juce::AudioBuffer<float> buffer (2, 512);
    auto run = [&] { buffer.clear(); process (buffer); };

    run();
    EXPECT_NEAR (preDelayTarget(), 9600.0, 0.5); // free: 200 ms

    set (ParameterIds::predelaySyncOption, 1.0f);
    run();
    EXPECT_NEAR (preDelayTarget(), 6000.0, 0.5); // synced: the selected 1/16

    playHead.set (60.0, 4, 4);
    run();
    EXPECT_NEAR (preDelayTarget(), 12000.0, 0.5); // the host slowed down

    set (ParameterIds::predelaySyncOption, 0.0f);
    run();
    EXPECT_NEAR (preDelayTarget(), 9600.0, 0.5); // free again
}

TEST_F (SavuProcessingTest, FreezeHoldsTheRecirculationAndRestoresIt)
{
    prepare();
    const auto& tone = processor.getWetSignalProcessor().toneStage;
    juce::AudioBuffer<float> buffer (2, 64);
    auto run = [&] { buffer.clear(); process (buffer); };

    run();
    EXPECT_FLOAT_EQ (tone.recirculation.getTargetValue(), 0.45f); // feedback 50 %

    set (ParameterIds::freeze, 1.0f);
    run();
    EXPECT_FLOAT_EQ (tone.recirculation.getTargetValue(), 1.0f);

    set (ParameterIds::feedback, 80.0f);
    run();
    EXPECT_FLOAT_EQ (tone.recirculation.getTargetValue(), 1.0f); // changes wait while frozen
    EXPECT_FLOAT_EQ (processor.getWetSignalProcessor().branches[0]->feedbackAmount.getTargetValue(), 0.5f);

    set (ParameterIds::freeze, 0.0f);
    run();
    EXPECT_FLOAT_EQ (tone.recirculation.getTargetValue(), 0.45f); // the value before freezing

    run();
    EXPECT_FLOAT_EQ (tone.recirculation.getTargetValue(), 0.72f); // then the current feedback
    EXPECT_FLOAT_EQ (processor.getWetSignalProcessor().branches[0]->feedbackAmount.getTargetValue(), 0.8f);
}

TEST_F (SavuProcessingTest, ParametersReachTheWetPath)
{
    struct Case { float mod, width, size, diffusion; float rate, depth; };

    for (auto c : { Case { 100.0f, 30.0f, 50.0f, 40.0f, 0.31f, 1.0f }, Case { 0.0f, 100.0f, 100.0f, 0.0f, 0.01f, 0.0f } })
    {
        set (ParameterIds::mod, c.mod);
        set (ParameterIds::width, c.width);
        set (ParameterIds::size, c.size);
        set (ParameterIds::diffusion, c.diffusion);
        set (ParameterIds::freqShiftGain, 40.0f);
        set (ParameterIds::lowCut, 200.0f);
        prepare();
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        process (buffer);

        const auto& path = processor.getWetSignalProcessor();
        EXPECT_FLOAT_EQ (path.engine.rate.getTargetValue(), c.rate);
        EXPECT_FLOAT_EQ (path.engine.depth.getTargetValue(), c.depth);
        EXPECT_FLOAT_EQ (path.engine.width.getTargetValue(), c.width * 0.01f);
        EXPECT_FLOAT_EQ (path.toneStage.width.getTargetValue(), c.width * 0.01f);
        EXPECT_FLOAT_EQ (path.toneStage.size.getTargetValue(), c.size * 0.009f);
        EXPECT_FLOAT_EQ (path.toneStage.modulationDepth.getTargetValue(), 0.0f); // the main stage is never modulated

        for (const auto& branch : path.branches)
        {
            EXPECT_FLOAT_EQ (branch->toneStage.diffusion.getTargetValue(), c.diffusion * 0.01f);
            EXPECT_FLOAT_EQ (branch->toneStage.modulationDepth.getTargetValue(), c.diffusion * 0.0002f);
            EXPECT_NEAR (branch->toneStage.lowCut.getTargetValue(), 200.0f, 0.01f);
        }

        EXPECT_FLOAT_EQ (path.branchGains[0].getTargetValue(), 0.9f);
        EXPECT_FLOAT_EQ (path.branchGains[1].getTargetValue(), 0.75f);
        EXPECT_FLOAT_EQ (path.branchGains[2].getTargetValue(), 0.4f);
    }
}

TEST_F (SavuProcessingTest, ATransportJumpSilencesTheTail)
{
    prepare();
    juce::AudioBuffer<float> buffer (2, 512);
    juce::int64 position = 0;

    auto runSilence = [&] (juce::int64 advance)
    {
        position += advance;
        playHead.set (120.0, 4, 4, position, true);
        buffer.clear();
        process (buffer);
        return buffer.getMagnitude (0, 512);
    };

    // An impulse starts a tail; moving on block by block keeps it ringing.
    playHead.set (120.0, 4, 4, position, true);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    process (buffer);

    for (int block = 0; block < 10; ++block)
        runSilence (512);

    EXPECT_GT (runSilence (512), 0.0f);
    EXPECT_GT (runSilence (2 * 512), 0.0f);    // two blocks on: no jump
    EXPECT_EQ (runSilence (100000), 0.0f);     // far away: the tail is gone
}

TEST_F (SavuProcessingTest, LongAndExtremeRunsStayFiniteWithoutAllocating)
{
    playHead.set (20.0, 4, 4, 0, true);
    set (ParameterIds::feedback, 100.0f);
    set (ParameterIds::predelaySyncOption, 1.0f);
    set (ParameterIds::predelayNoteTime, 18.0f); // 12 s at 20 bpm: longer than the prepared lines
    set (ParameterIds::freqShiftGain, 100.0f);
    set (ParameterIds::freqShiftFreq, 2000.0f);
    set (ParameterIds::wet, 12.0f);
    prepare (48000.0, 256);

    juce::Random random (7);
    juce::AudioBuffer<float> buffer (2, 1000); // longer than announced
    juce::MidiBuffer midi;
    savu::test::ScopedAllocationCounter allocations;

    for (int block = 0; block < 150; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 1000; ++i)
                buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        if (block % 10 == 0)
            processor.apvts.getParameter (ParameterIds::freeze)->setValueNotifyingHost (block % 20 == 0 ? 1.0f : 0.0f);

        // The host bypasses now and then: the wet path fades out, stops, and
        // is reset on the audio thread when the bypass ends.
        if (block % 30 >= 20)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 1000; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "block " << block;
    }

    EXPECT_EQ (allocations.getCount(), 0);
    EXPECT_LT (buffer.getMagnitude (0, 1000), 100.0f);
}

// The processor slices a block longer than the host announced, so that the
// wet path never meets one; the result is the same as if the host had sent
// the pieces, while every ramp crosses the slice boundaries.
TEST_F (SavuProcessingTest, ABlockLongerThanAnnouncedSoundsAsIfItCameInPieces)
{
    SavuAudioProcessor pieces;
    pieces.setRandomSeed (1234567);

    for (auto* p : { &processor, &pieces })
    {
        p->prepareToPlay (48000.0, 300);

        for (const auto& [id, value] : { std::pair { ParameterIds::predelayFreeTime, 20.0f },
                                         std::pair { ParameterIds::pitchNote1, 21.0f },
                                         std::pair { ParameterIds::freqShiftGain, 70.0f } })
        {
            auto* parameter = p->apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
    }

    juce::MidiBuffer midi;

    for (int round = 0; round < 4; ++round)
    {
        auto whole = sineBlock (1000, round * 1000);
        auto split = whole;
        processor.processBlock (whole, midi);

        for (int start = 0; start < 1000; start += 300)
        {
            const auto length = juce::jmin (300, 1000 - start);
            juce::AudioBuffer<float> piece (split.getArrayOfWritePointers(), 2, start, length);
            pieces.processBlock (piece, midi);
        }

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (whole.getSample (channel, i), split.getSample (channel, i)) << "round " << round << ", sample " << i;
    }
}

TEST_F (SavuProcessingTest, StateRoundTripOfEveryParameter)
{
    juce::Random random (99);

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());

    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);

    SavuAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    const auto& original = processor.getParameters();
    const auto& copy = restored.getParameters();
    ASSERT_EQ (copy.size(), 24);

    // Switches and steps store their snapped value; continuous ones their exact one.
    for (int index = 0; index < 24; ++index)
    {
        EXPECT_EQ (copy[index]->getCurrentValueAsText(), original[index]->getCurrentValueAsText()) << index;

        if (dynamic_cast<juce::AudioParameterFloat*> (original[index]) != nullptr)
        {
            EXPECT_FLOAT_EQ (copy[index]->getValue(), original[index]->getValue()) << index;
        }
    }
}

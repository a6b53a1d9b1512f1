#pragma once

#include "formats/vst2/pluginterfaces/vst2.x/aeffectx.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace savu::test
{

/** One instance of the built VST2 plug-in (SAVU_VST2_BINARY), loaded the way
    a Linux VST2 host loads it: dlopen, the VSTPluginMain entry point with a
    host callback of our own, then opened, given 48 kHz and the block size
    and switched on through the dispatcher (or, for a test that calls in
    another order, only opened). Destruction switches it off and closes it.
    The library stays loaded for the life of the test process, as hosts
    usually keep it.

    getEffect() is null when the library or the instance could not be made;
    every other call needs an instance. Calls come from the thread a host
    would use for them (the test's, or its audio thread for processReplacing).
*/
class Vst2TestHost
{
public:
    /** How far the constructor takes the instance. */
    enum class Start
    {
        switchedOn, // given 48 kHz and the block size, then switched on
        openedOnly  // opened, nothing more: the test makes every further call
    };

    explicit Vst2TestHost (int blockSizeToUse = 512, Start start = Start::switchedOn);
    ~Vst2TestHost();

    Vst2TestHost (const Vst2TestHost&) = delete;
    Vst2TestHost& operator= (const Vst2TestHost&) = delete;

    AEffect* getEffect() const noexcept { return effect; }
    int getBlockSize() const noexcept { return blockSize; }

    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    /** A text the plug-in writes into a host's buffer (names, labels, displays). */
    juce::String text (VstInt32 opcode, VstInt32 index = 0);

    /** The whole-plug-in chunk (index 0) or the current program's (index 1). */
    juce::MemoryBlock getChunk (VstInt32 index = 0);
    void setChunk (const juce::MemoryBlock& chunk, VstInt32 index = 0);

    void setParameter (VstInt32 index, float value);
    float getParameter (VstInt32 index);

    /** Every parameter's normalised value, in host index order. */
    std::vector<float> getParameterValues();

    /** Asks for a mono or stereo input and output (effSetSpeakerArrangement),
        switched off around it as hosts do, so that it is prepared for the
        new layout; true when the plug-in took it. The buffers stay the
        host's: an output channel without an input holds whatever the host
        left in it. */
    bool setSpeakerArrangement (int numInputChannels, int numOutputChannels);

    /** The host's bypass (effSetBypass): the plug-in keeps being called and
        bypasses itself. */
    void setBypassed (bool shouldBeBypassed);

    /** effSetSampleRate and effSetBlockSize; switched on or not, as the test says. */
    void setSampleRate (float sampleRate);
    void setBlockSize (int numSamples);

    /** effMainsChanged: switched on (prepared to process) or off. */
    void switchOn (bool shouldBeOn);

    /** From now on the host reports its transport playing at 48 kHz
        (audioMasterGetTime), from sample 0 on; every block processed moves
        it on by its length. Until then it reports no transport. */
    void playTransport();

    /** Processes the channels in place, as hosts that replace their buffers do. */
    void processReplacing (float** channels, VstInt32 numSamples);

    /** Processes the inputs into the outputs, which may be any channel
        pointers a host hands: shared, missing (null) or the inputs'. */
    void processReplacing (float** inputs, float** outputs, VstInt32 numSamples);

    /** The same with every channel of a buffer, in place. */
    void processReplacing (juce::AudioBuffer<float>& buffer);

private:
    static VstIntPtr VSTCALLBACK hostCallback (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float);

    int blockSize;
    AEffect* effect = nullptr;
    VstTimeInfo transport {};
    bool transportPlays = false;
};

} // namespace savu::test

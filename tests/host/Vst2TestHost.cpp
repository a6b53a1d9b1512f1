/*
 * Loads the VST2 binary once per process and makes an instance through its VSTPluginMain entry
 * point, handing it the static hostCallback. The constructor stores the object's address in the
 * effect's resvd1, which is how hostCallback finds the instance to answer block-size and time
 * queries. Other calls go through the dispatcher or the effect's function pointers. Transport
 * state is shared between playTransport, which starts it, processReplacing, which advances it, and
 * hostCallback, which hands it out only while it plays.
 */
#include "tests/host/Vst2TestHost.h"

#include <dlfcn.h>

namespace savu::test
{
namespace
{
using EntryPoint = AEffect* (*) (audioMasterCallback);

EntryPoint loadEntryPoint()
{
    // A static local runs dlopen on the first call only, and the handle is never closed. A failed
    // load leaves it null, so it is not tried again.
    static void* library = dlopen (SAVU_VST2_BINARY, RTLD_NOW | RTLD_LOCAL);
    // Null when either the library or the symbol is missing, and the constructor then leaves
    // effect null.
    return library != nullptr ? reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain")) : nullptr;
}
} // namespace

Vst2TestHost::Vst2TestHost (int blockSizeToUse, Start start) : blockSize (blockSizeToUse)
{
    if (auto entry = loadEntryPoint())
        effect = entry (hostCallback);

    if (effect != nullptr)
    {
        // The field that VST2 keeps for its host: how the callback finds us.
        effect->resvd1 = reinterpret_cast<VstIntPtr> (this);

        // effOpen comes before sample rate, block size and switch-on, the order hosts use.
        dispatch (effOpen);

        if (start == Start::switchedOn)
        {
            setSampleRate (48000.0f);
            setBlockSize (blockSize);
            switchOn (true);
        }
    }
}

Vst2TestHost::~Vst2TestHost()
{
    if (effect != nullptr)
    {
        // Switches off with value 0 before closing, even when the test switched it off already.
        dispatch (effMainsChanged, 0, 0);
        dispatch (effClose);
    }
}

VstIntPtr VSTCALLBACK Vst2TestHost::hostCallback (AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    // Host is null only when the plug-in passes no effect, and the cases below then answer without
    // instance data.
    auto* host = effect != nullptr ? reinterpret_cast<Vst2TestHost*> (effect->resvd1) : nullptr;

    switch (opcode)
    {
        case audioMasterVersion:       return kVstVersion;
        case audioMasterGetSampleRate: return 48000;
        case audioMasterGetBlockSize:  return host != nullptr ? host->blockSize : 0;
        // Hands a pointer into this object's own VstTimeInfo, valid while the host object lives. A
        // return of 0 means no time information.
        case audioMasterGetTime:       return host != nullptr && host->transportPlays ? reinterpret_cast<VstIntPtr> (&host->transport) : 0;
        default:                       return 0; // no extra abilities
    }
}

VstIntPtr Vst2TestHost::dispatch (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // There is no null check, so this needs an instance.
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

juce::String Vst2TestHost::text (VstInt32 opcode, VstInt32 index)
{
    // Zero-filled, so a plug-in that writes nothing yields an empty string. Text must fit in 256
    // bytes with its terminator.
    char buffer[256] = {};
    dispatch (opcode, index, 0, buffer);
    return juce::String::fromUTF8 (buffer);
}

juce::MemoryBlock Vst2TestHost::getChunk (VstInt32 index)
{
    void* data = nullptr;
    // The plug-in points data at memory of its own and returns the size. The bytes are copied out
    // so the block outlives later calls.
    const auto size = dispatch (effGetChunk, index, 0, &data);
    // A size of zero or below, or no data, gives an empty block.
    return size > 0 && data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}

void Vst2TestHost::setChunk (const juce::MemoryBlock& chunk, VstInt32 index)
{
    // The size travels in value and the bytes in ptr, which the VST2 signature types as non-const.
    dispatch (effSetChunk, index, (VstIntPtr) chunk.getSize(), const_cast<void*> (chunk.getData()));
}

void Vst2TestHost::setParameter (VstInt32 index, float value)
{
    effect->setParameter (effect, index, value);
}

float Vst2TestHost::getParameter (VstInt32 index)
{
    return effect->getParameter (effect, index);
}

std::vector<float> Vst2TestHost::getParameterValues()
{
    std::vector<float> values;

    for (VstInt32 index = 0; index < effect->numParams; ++index)
        values.push_back (getParameter (index));

    return values;
}

bool Vst2TestHost::setSpeakerArrangement (int numInputChannels, int numOutputChannels)
{
    const auto arrangementOf = [] (int numChannels)
    {
        // Only mono and stereo are laid out.
        jassert (numChannels == 1 || numChannels == 2);
        VstSpeakerArrangement arrangement {};
        arrangement.type = numChannels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
        arrangement.numChannels = numChannels;

        for (int channel = 0; channel < numChannels; ++channel)
            arrangement.speakers[channel].type = numChannels == 1 ? kSpeakerM : (channel == 0 ? kSpeakerL : kSpeakerR);

        return arrangement;
    };

    auto input = arrangementOf (numInputChannels);
    auto output = arrangementOf (numOutputChannels);

    // This ends switched on even when the instance was off before the call.
    dispatch (effMainsChanged, 0, 0);
    // The input arrangement's address travels in value and the output's in ptr. A non-zero reply
    // means accepted.
    const auto accepted = dispatch (effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr> (&input), &output) != 0;
    dispatch (effMainsChanged, 0, 1);
    return accepted;
}

void Vst2TestHost::setBypassed (bool shouldBeBypassed)
{
    dispatch (effSetBypass, 0, shouldBeBypassed ? 1 : 0);
}

void Vst2TestHost::setSampleRate (float sampleRate)
{
    dispatch (effSetSampleRate, 0, 0, nullptr, sampleRate);
}

void Vst2TestHost::setBlockSize (int numSamples)
{
    // Stored before dispatch, so an audioMasterGetBlockSize during the call already reports the
    // new size.
    blockSize = numSamples;
    dispatch (effSetBlockSize, 0, numSamples);
}

void Vst2TestHost::switchOn (bool shouldBeOn)
{
    dispatch (effMainsChanged, 0, shouldBeOn ? 1 : 0);
}

void Vst2TestHost::processReplacing (float** channels, VstInt32 numSamples)
{
    // The same arrays serve as inputs and outputs.
    processReplacing (channels, channels, numSamples);
}

void Vst2TestHost::playTransport()
{
    // samplePos is left as it is: zero on the first call, from the value-initialised transport.
    transport.sampleRate = 48000.0;
    transport.flags = kVstTransportPlaying;
    transportPlays = true;
}

void Vst2TestHost::processReplacing (float** inputs, float** outputs, VstInt32 numSamples)
{
    effect->processReplacing (effect, inputs, outputs, numSamples);

    // Advanced after processing, so each block sees its own start: two 64-sample blocks report 0,
    // then 64.
    if (transportPlays)
        transport.samplePos += numSamples;
}

void Vst2TestHost::processReplacing (juce::AudioBuffer<float>& buffer)
{
    // VST2 names its channel arrays without const; the plug-in writes the samples, not the array.
    processReplacing (const_cast<float**> (buffer.getArrayOfWritePointers()), buffer.getNumSamples());
}

} // namespace savu::test

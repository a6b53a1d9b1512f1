// Hands the built VST3 bundle damaged component states through JUCE's VST3
// host, as a DAW does when it opens a damaged or hostile project file, and
// hands it good ones through streams that misreport what they read.
//
// The component state is what the plug-in's IComponent stores: the
// processor's own chunk, then the trailer that JUCE's VST3 client appends:
// eight zero bytes, a private section (a binary ValueTree holding the host
// bypass), the section's size as a little-endian 64-bit number and the
// marker "JUCEPrivateData".

#include "tests/host/StateMutator.h"
#include "tests/host/Vst3TestHost.h"
#include "tests/support/TestSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

// Steinberg's interface headers are not held to our warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
constexpr int blockSize = 64;
constexpr const char* privateDataMarker = "JUCEPrivateData";
const auto markerBytes = std::strlen (privateDataMarker);

/** The component state inside a state of JUCE's VST3 host (the base64 text
    of its element "IComponent"). */
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock componentState;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            componentState.fromBase64Encoding (component->getAllSubText());

    return componentState;
}

/** hostState with its component state replaced. */
juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& componentState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    jassert (xml != nullptr);

    auto* component = xml->getChildByName ("IComponent");
    component->deleteAllTextElements();
    component->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

/** Where the parts of the trailer sit in a component state that has one. */
struct Trailer
{
    explicit Trailer (const juce::MemoryBlock& componentState)
        : sizeFieldOffset (componentState.getSize() - markerBytes - 8),
          privateSize ((std::size_t) juce::ByteOrder::littleEndianInt64 (componentState.begin() + sizeFieldOffset)),
          privateSectionOffset (sizeFieldOffset - privateSize),
          processorStateSize (privateSectionOffset - 8)
    {
    }

    static bool isAtEndOf (const juce::MemoryBlock& componentState)
    {
        return componentState.getSize() > markerBytes + 16
            && std::memcmp (componentState.end() - markerBytes, privateDataMarker, markerBytes) == 0;
    }

    /** The processor's chunk of componentState with another private section. */
    juce::MemoryBlock withPrivateSection (const juce::MemoryBlock& componentState, const juce::MemoryBlock& section) const
    {
        juce::MemoryOutputStream out;
        out.write (componentState.getData(), processorStateSize);
        out.writeInt64 (0);
        out << section;
        out.writeInt64 ((juce::int64) section.getSize());
        out << privateDataMarker;
        return out.getMemoryBlock();
    }

    std::size_t sizeFieldOffset, privateSize, privateSectionOffset, processorStateSize;
};

juce::MemoryBlock withSizeField (juce::MemoryBlock componentState, juce::uint64 size)
{
    const Trailer trailer (componentState);

    for (std::size_t i = 0; i < 8; ++i)
        componentState[trailer.sizeFieldOffset + i] = (char) (juce::uint8) (size >> (8 * i));

    return componentState;
}

/** A host's stream over a component state. Each read delivers at most
    maxBytesPerRead bytes and reports the count that the report function gives
    for (read number from 0, bytes delivered), which need not be the truth.
    With sizeable, the stream also tells its size, as hosts' memory streams
    do. The test owns it; reference counting is only acknowledged. (COM
    interfaces have no virtual destructor: nothing deletes them through a
    base pointer.) */
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")
class ScriptedStream final : public Steinberg::IBStream,
                             public Steinberg::ISizeableStream
{
public:
    using Report = std::function<Steinberg::int32 (int readNumber, Steinberg::int32 delivered)>;

    ScriptedStream (const juce::MemoryBlock& contentIn, bool sizeableIn, Steinberg::int32 maxBytesPerReadIn, Report reportIn)
        : content (contentIn), sizeable (sizeableIn), maxBytesPerRead (maxBytesPerReadIn), report (std::move (reportIn))
    {
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        using Steinberg::FUnknownPrivate::iidEqual;

        if (iidEqual (iid, Steinberg::IBStream::iid) || iidEqual (iid, Steinberg::FUnknown::iid))
            *object = static_cast<Steinberg::IBStream*> (this);
        else if (sizeable && iidEqual (iid, Steinberg::ISizeableStream::iid))
            *object = static_cast<Steinberg::ISizeableStream*> (this);
        else
            return (*object = nullptr, Steinberg::kNoInterface);

        return Steinberg::kResultOk;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        const auto delivered = juce::jmin (numBytes, maxBytesPerRead, (Steinberg::int32) ((juce::int64) content.getSize() - position));
        std::memcpy (buffer, content.begin() + position, (std::size_t) juce::jmax (0, delivered));
        position += juce::jmax (0, delivered);

        if (numBytesRead != nullptr)
            *numBytesRead = report (numReads++, delivered);

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kNotImplemented; }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (juce::int64) content.getSize();
        position = juce::jlimit ((juce::int64) 0, (juce::int64) content.getSize(), base + pos);

        if (result != nullptr)
            *result = position;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override { return (*pos = position, Steinberg::kResultOk); }

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override
    {
        size = (Steinberg::int64) content.getSize();
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64) override { return Steinberg::kNotImplemented; }

private:
    const juce::MemoryBlock& content;
    const bool sizeable;
    const Steinberg::int32 maxBytesPerRead;
    const Report report;
    juce::int64 position = 0;
    int numReads = 0;
};
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

class Vst3StateMutationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ (host.getNumPluginsFound(), 1) << host.getBundle().getFullPathName();
        instance = createInstance();
        ASSERT_NE (instance, nullptr);
        ASSERT_NE (instance->getBypassParameter(), nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto created = host.createInstance (blockSize, error);

        if (created != nullptr)
            created->prepareToPlay (48000.0, blockSize);

        return created;
    }

    juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin) const
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }

    juce::MemoryBlock componentState() const { return componentStateOf (hostState (*instance)); }

    void setComponentState (const juce::MemoryBlock& componentState)
    {
        const auto state = withComponentState (hostTemplate, componentState);
        instance->setStateInformation (state.getData(), (int) state.getSize());
    }

    /** The component state of a fresh instance whose own parameters (not
        the host bypass) the host moved to seeded random values. Restored
        into another instance, it shows its values as the plug-in keeps them
        (switches and steps snapped), as every later restore shows them. */
    juce::MemoryBlock randomState (juce::int64 seed)
    {
        auto source = createInstance();
        juce::Random random (seed);

        for (auto* parameter : source->getParameters())
            if (parameter != source->getBypassParameter())
                parameter->setValueNotifyingHost (random.nextFloat());

        processBlock (*source); // carries the changes to the plug-in
        hostTemplate = hostState (*source);
        return componentStateOf (hostTemplate);
    }

    /** Processes a block of noise; false when any output sample is not finite. */
    bool processBlock (juce::AudioPluginInstance& plugin)
    {
        const auto noise = savu::test::stereoNoise (blockSize, ++blockSeed);
        buffer.copyFrom (0, 0, noise.left.data(), blockSize);
        buffer.copyFrom (1, 0, noise.right.data(), blockSize);
        plugin.processBlock (buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    return false;

        return true;
    }

    bool processBlock() { return processBlock (*instance); }

    std::vector<float> parameterValues() const
    {
        std::vector<float> values;

        for (auto* parameter : instance->getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    savu::test::Vst3TestHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MemoryBlock hostTemplate;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    juce::int64 blockSeed = 0;
};
} // namespace

TEST_F (Vst3StateMutationTest, SurvivesThousandsOfDamagedComponentStatesAndRestoresTheGoodOneExactly)
{
    const auto original = randomState (1001);
    setComponentState (original);
    const auto originalValues = parameterValues();
    ASSERT_TRUE (Trailer::isAtEndOf (original));

    const Trailer trailer (original);
    savu::test::StateMutator mutator (18, { { 4, 4 },                                      // the processor chunk's text length
                                            { trailer.privateSectionOffset - 8, 8 },       // the zero bytes before the section
                                            { trailer.sizeFieldOffset, 8 } });             // the private section's size

    for (int attempt = 0; attempt < 3000; ++attempt)
    {
        SCOPED_TRACE ("mutation " + juce::String (attempt));
        setComponentState (mutator.mutate (original));
        ASSERT_TRUE (processBlock());

        for (auto value : parameterValues())
            ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << value;
    }

    setComponentState (original);
    EXPECT_EQ (componentState(), original);
    EXPECT_EQ (parameterValues(), originalValues);
}

TEST_F (Vst3StateMutationTest, PrivateSectionSizeThatDoesNotFitTheChunkChangesNothing)
{
    const auto other = randomState (2002);
    const auto current = randomState (3003);
    setComponentState (current);
    const auto currentValues = parameterValues();
    const Trailer trailer (other);
    const auto size = (juce::uint64) other.getSize();

    struct Case { juce::uint64 privateSize; const char* why; };

    for (auto c : { Case { size - markerBytes - 15, "no room left for the eight zero bytes before the section" },
                    Case { size - markerBytes - 8, "the section would start at the chunk's first byte" },
                    Case { size, "the whole chunk" },
                    Case { size + 1, "more than the chunk" },
                    Case { 0x100000000ull + trailer.privateSize, "right in its low 32 bits" },
                    Case { 0x7fffffffffffffffull, "the largest 64-bit size" },
                    Case { ~0ull, "-1" },
                    Case { (juce::uint64) -8, "-8" } })
    {
        SCOPED_TRACE (c.why);
        setComponentState (withSizeField (other, c.privateSize));
        EXPECT_EQ (componentState(), current);
        EXPECT_EQ (parameterValues(), currentValues);
        EXPECT_TRUE (processBlock());
    }

    // The same chunk with its own size restores exactly.
    setComponentState (other);
    EXPECT_EQ (componentState(), other);
}

TEST_F (Vst3StateMutationTest, PrivateSectionsTheClientDidNotWriteLeaveTheBypassAsItIs)
{
    const auto other = randomState (4004);
    setComponentState (other);
    const auto otherValues = parameterValues();
    const auto current = randomState (5005);
    setComponentState (current);
    const Trailer trailer (other);
    ASSERT_EQ (instance->getBypassParameter()->getValue(), 0.0f);

    const auto sectionWith = [] (const juce::NamedValueSet& properties)
    {
        juce::ValueTree section (privateDataMarker);

        for (const auto& property : properties)
            section.setProperty (property.name, property.value, nullptr);

        juce::MemoryOutputStream out;
        section.writeToStream (out);
        return out.getMemoryBlock();
    };

    const auto sectionWithCounts = [] (int numProperties, int numChildren)
    {
        // A child follows, so that a reader that reserved room for the
        // stated number of children also writes into it.
        juce::MemoryOutputStream out;
        out.writeString (privateDataMarker);
        out.writeCompressedInt (numProperties);
        out.writeCompressedInt (numChildren);
        out.writeString ("Child");
        out.writeCompressedInt (0);
        out.writeCompressedInt (0);
        return out.getMemoryBlock();
    };

    struct Case { juce::MemoryBlock section; const char* why; };

    for (const auto& c : { Case { sectionWith ({ { "Bypass", true }, { "Extra", 1 } }), "bypass on beside a property the client never writes" },
                           Case { sectionWith ({ { "Bypass", 1 } }), "bypass on, stored as a number" },
                           Case { sectionWithCounts (0, 0x50000000), "a child count that asks for gigabytes" },
                           Case { sectionWithCounts (0x7fffff00, 0), "a property count of two billion" } })
    {
        SCOPED_TRACE (c.why);
        setComponentState (trailer.withPrivateSection (other, c.section));

        // The processor's own chunk is intact and restores; the bypass stays off.
        EXPECT_EQ (parameterValues(), otherValues);
        EXPECT_EQ (instance->getBypassParameter()->getValue(), 0.0f);
        EXPECT_TRUE (processBlock());
        setComponentState (current);
    }
}

TEST_F (Vst3StateMutationTest, HostBypassStillRestoresFromTheStateTheClientWrote)
{
    setComponentState (randomState (6006));

    for (auto bypassed : { true, false })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "not bypassed");
        instance->getBypassParameter()->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
        ASSERT_TRUE (processBlock());
        const auto saved = hostState (*instance);

        auto restored = createInstance();
        ASSERT_NE (restored, nullptr);
        restored->getBypassParameter()->setValueNotifyingHost (bypassed ? 0.0f : 1.0f);
        restored->setStateInformation (saved.getData(), (int) saved.getSize());

        EXPECT_EQ (restored->getBypassParameter()->getValue(), bypassed ? 1.0f : 0.0f);
        EXPECT_EQ (componentStateOf (hostState (*restored)), componentStateOf (saved));
    }
}

TEST_F (Vst3StateMutationTest, StreamsThatMisreportTheirReadsRestoreExactlyOrChangeNothing)
{
    const auto other = randomState (7007);
    const auto current = randomState (8008);
    setComponentState (current);
    auto* component = savu::test::componentOf (*instance);
    ASSERT_NE (component, nullptr);

    using Steinberg::int32;
    const auto honest = [] (int, int32 delivered) { return delivered; };
    const auto firstRead = [] (int32 count) { return [count] (int read, int32 delivered) { return read == 0 ? count : delivered; }; };
    const auto firstReadMore = [] (int read, int32 delivered) { return read == 0 ? delivered + 1000 : delivered; };

    struct Case { bool sizeable; int32 maxBytesPerRead; ScriptedStream::Report report; bool restores; const char* why; };

    for (const auto& c : { Case { true, 1 << 30, honest, true, "all at once" },
                           Case { true, 100, honest, true, "in pieces of 100 bytes" },
                           Case { false, 1 << 30, honest, true, "all at once, size unknown" },
                           Case { false, 100, honest, true, "in pieces of 100 bytes, size unknown" },
                           Case { true, 1 << 30, firstRead (-5), false, "first read reports -5 bytes" },
                           Case { true, 1 << 30, firstReadMore, false, "first read reports more bytes than asked for" },
                           Case { false, 1 << 30, firstRead (-5), false, "first read reports -5 bytes, size unknown" },
                           Case { false, 1 << 30, firstRead (4097), false, "first read reports more bytes than the reader's buffer, size unknown" } })
    {
        SCOPED_TRACE (c.why);
        ScriptedStream stream (other, c.sizeable, c.maxBytesPerRead, c.report);
        component->setState (&stream);
        EXPECT_EQ (componentState(), c.restores ? other : current);
        EXPECT_TRUE (processBlock());
        setComponentState (current);
    }
}

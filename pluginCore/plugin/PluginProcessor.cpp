#include "pluginCore/plugin/PluginProcessor.h"

#include "pluginCore/plugin/CopyValueTreeState.h"
#include "pluginCore/plugin/ProcessingLimits.h"
#include "pluginCore/storage/FileUtilities.h"
#include "pluginCore/gui/shell/PluginEditor.h"
#include "pluginCore/presets/PresetLocation.h"
#include "pluginCore/storage/UntrustedXml.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#ifndef OV_PLUGIN_NAME
 #error "The build must define OV_PLUGIN_NAME, OV_PLUGIN_COMPANY and OV_PLUGIN_VERSION"
#endif

namespace ov::pluginCore
{

namespace
{
const juce::Identifier versionAttribute { "version" };
const juce::Identifier editorWidthAttribute { "pluginEditorWidth" };
const juce::Identifier editorHeightAttribute { "pluginEditorHeight" };
const juce::Identifier lockedParamsAttribute { "lockedParams" };
const juce::Identifier companyAttribute { "company" };
const juce::Identifier dirtyAttribute { "dirty" };
const juce::String lastPresetName { "lastPreset" };
const juce::Identifier lastPresetAttribute { "lastPreset" };
const juce::Identifier parameterValue { "value" };

constexpr int defaultEditorWidth = 1050;
constexpr int defaultEditorHeight = 900;

// JUCE's XML chunk: "VC2!" as a little-endian number, then the text length.
constexpr juce::uint32 xmlChunkMagic = 0x21324356;
constexpr int xmlChunkHeaderBytes = 8;

/** The document of a chunk in JUCE's XML chunk format (magic, length, text),
    or null for anything else. The text is cut at the stated length, at the
    end of the data and at the first zero byte, must be valid UTF-8, and is
    parsed without document types and with bounded nesting. */
std::unique_ptr<juce::XmlElement> parseStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= xmlChunkHeaderBytes
        || juce::ByteOrder::littleEndianInt (data) != xmlChunkMagic)
        return nullptr;

    const auto statedLength = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (statedLength == 0 || statedLength > (juce::uint32) std::numeric_limits<int>::max())
        return nullptr;

    const auto* text = static_cast<const char*> (data) + xmlChunkHeaderBytes;
    auto length = std::min (sizeInBytes - xmlChunkHeaderBytes, (int) statedLength);

    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, (size_t) length)))
        length = (int) (zero - text);

    if (length == 0 || ! juce::CharPointer_UTF8::isValidString (text, length))
        return nullptr;

    return parseUntrustedXml (juce::String::fromUTF8 (text, length));
}

/** Gives every parameter entry whose value is not a finite float the
    parameter's current value, so that a damaged document can never put NaN
    or infinity into a parameter, and from there into the audio. (An entry
    cannot simply be dropped: the parameter tree gives a parameter without
    an entry its default value.) */
void replaceNonFiniteValues (juce::ValueTree& parameters, juce::AudioProcessorValueTreeState& apvts)
{
    for (auto entry : parameters)
    {
        if (const auto* value = entry.getPropertyPointer (parameterValue); value != nullptr && ! std::isfinite ((float) (double) *value))
        {
            const auto* current = apvts.getRawParameterValue (entry.getProperty ("id").toString());
            entry.setProperty (parameterValue, current != nullptr ? current->load() : 0.0f, nullptr);
        }
    }
}
} // namespace

PluginProcessor::PluginProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                  const PresetFolders& folders,
                                  TreeInitialiser initialiseData,
                                  TreeInitialiser initialiseSettings)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "PARAMS", std::move (layout)),
      treeRecorder (*this, apvts),
      dataTree (SettingsIds::dataTree),
      settingsTree (SettingsIds::settingsTree),
      presetsManager (*this, folders)
{
    if (initialiseData)
        initialiseData (dataTree);

    if (initialiseSettings)
        initialiseSettings (settingsTree);
}

PluginProcessor::~PluginProcessor()
{
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            apvts.removeParameterListener (withId->paramID, this);
}

const juce::String PluginProcessor::getName() const
{
    return OV_PLUGIN_NAME;
}

juce::String PluginProcessor::getCompanyName() const
{
    return OV_PLUGIN_COMPANY;
}

juce::String PluginProcessor::getStateTagName() const
{
    return getName().removeCharacters (" _-:");
}

//==============================================================================
void PluginProcessor::prepareToPlay (double requestedSampleRate, int maximumExpectedSamplesPerBlock)
{
    // Every memory is sized from the rate and the block size. The format
    // clients hand only usable rates; a host that calls JUCE directly may
    // not, and such a rate prepares again at the last usable one (before
    // any, nothing is prepared, and the product stays silent).
    const auto sampleRate = ProcessingLimits::isUsableSampleRate (requestedSampleRate) ? requestedSampleRate
                                                                                        : currentSampleRate.load();

    if (! ProcessingLimits::isUsableSampleRate (sampleRate))
        return;

    const auto preparedBlockSize = ProcessingLimits::preparedBlockSizeFor (maximumExpectedSamplesPerBlock);

    currentSampleRate.exchange (sampleRate);
    prepareProcessing (sampleRate, preparedBlockSize);

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) preparedBlockSize, (juce::uint32) getTotalNumOutputChannels() };

    // The buffer may carry more (input) channels than the outputs: only the
    // outputs are kept in time.
    bypassCrossfader.prepare (sampleRate, getTotalNumOutputChannels(), juce::jmax (0, getMaxLatencySamples (spec)));
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    processHostBlock (buffer, midi, false);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The product still runs while its output fades out.
    const juce::ScopedNoDenormals noDenormals;
    processHostBlock (buffer, midi, true);
}

void PluginProcessor::processHostBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool hostBypassed)
{
    bypassCrossfader.setLatencySamples (getLatencySamples());
    const auto product = bypassCrossfader.pushInput (buffer, getTotalNumInputChannels(), hostBypassed);

    if (product.runs)
    {
        // While a bypass keeps the product silent, a load waits for its return.
        auto expected = true;
        const auto loaded = stateLoaded.compare_exchange_strong (expected, false);

        if (loaded || product.restartsFromSilence)
            reset();

        // A bypassed product takes no MIDI: it is fading out, and is reset
        // before it plays again. (Clearing keeps the buffer's memory.)
        noMidiWhileBypassed.clear();
        auto& events = hostBypassed ? noMidiWhileBypassed : midi;

        if (product.numSamples == buffer.getNumSamples())
        {
            processAudioBlock (buffer, events);
        }
        else
        {
            // The end of a fade-out: the product is silenced after it, so it
            // processes only the fading samples.
            juce::AudioBuffer<float> fading (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), product.numSamples);
            processAudioBlock (fading, events);
        }
    }

    bypassCrossfader.mixOutput (buffer);
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    auto* editor = createPluginEditor();

    if (editor != nullptr)
        editor->initialiseEditor();

    return editor;
}

//==============================================================================
void PluginProcessor::registerParameterListeners()
{
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            apvts.addParameterListener (withId->paramID, this);
}

void PluginProcessor::parameterChanged (const juce::String&, float)
{
    presetsManager.setDirty (true);
}

juce::String PluginProcessor::getVersionInfoText()
{
    return getName() + " - " + getWrapperTypeDescription (wrapperType)
         + (isBetaVersion() ? " Beta" : "")
         + " \n\n" + juce::translate ("version") + " " + getVersionString (false)
         + "  (" + __DATE__ + ")";
}

juce::String PluginProcessor::getAdditionalInfoText()
{
    return {};
}

juce::String PluginProcessor::getVersionString (bool withoutWhitespace)
{
    juce::String version (OV_PLUGIN_VERSION);

    if (isBetaVersion())
    {
        version << " beta";

        if (getBetaNumber() > 0)
            version << " " << getBetaNumber();
    }

    return withoutWhitespace ? version.removeCharacters (" \n\r\t") : version;
}

std::unique_ptr<juce::XmlElement> PluginProcessor::createPluginInfoXml()
{
    auto xml = std::make_unique<juce::XmlElement> (getStateTagName());
    xml->setAttribute (companyAttribute, getCompanyName());
    xml->setAttribute (versionAttribute, getVersionString (false));
    return xml;
}

void PluginProcessor::prepareLoadedDataTree (juce::ValueTree) {}

void PluginProcessor::prepareLoadedSettingsTree (juce::ValueTree) {}

//==============================================================================
int PluginProcessor::getSavedEditorWidth() const
{
    if (const auto width = editorWidth.load(); width > 0)
        return width;

    const auto stored = settings->getDefaultEditorWidth();
    return stored >= 1 ? stored : defaultEditorWidth;
}

int PluginProcessor::getSavedEditorHeight() const
{
    if (const auto height = editorHeight.load(); height > 0)
        return height;

    const auto stored = settings->getDefaultEditorHeight();
    return stored >= 1 ? stored : defaultEditorHeight;
}

void PluginProcessor::setSavedEditorSize (int width, int height) noexcept
{
    editorWidth.store (width);
    editorHeight.store (height);
}

//==============================================================================
juce::StringArray PluginProcessor::getLockedParams() const
{
    const juce::ScopedLock lock (lockedParamsLock);
    return lockedParams;
}

void PluginProcessor::setLockedParams (const juce::StringArray& ids)
{
    auto cleaned = ids;
    cleaned.removeEmptyStrings();

    const juce::ScopedLock lock (lockedParamsLock);
    lockedParams.swapWith (cleaned);
}

void PluginProcessor::setParameterLocked (const juce::String& parameterID, bool shouldBeLocked)
{
    if (parameterID.isEmpty())
        return;

    const juce::ScopedLock lock (lockedParamsLock);

    if (shouldBeLocked)
        lockedParams.addIfNotAlreadyThere (parameterID);
    else
        lockedParams.removeString (parameterID);
}

bool PluginProcessor::isParameterLocked (const juce::String& parameterID) const
{
    const juce::ScopedLock lock (lockedParamsLock);
    return lockedParams.contains (parameterID);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PluginProcessor::createStateXml (bool withEditorState)
{
    auto xml = std::make_unique<juce::XmlElement> (getStateTagName());
    xml->setAttribute (versionAttribute, getVersionString (false));

    if (auto parameters = treeRecorder.copyCurrentState().createXml())
        xml->addChildElement (parameters.release());

    if (withEditorState)
    {
        if (const auto width = editorWidth.load(); width >= 1)
            xml->setAttribute (editorWidthAttribute, width);

        if (const auto height = editorHeight.load(); height >= 1)
            xml->setAttribute (editorHeightAttribute, height);

        if (auto settingsXml = settingsTree.createXml())
            xml->addChildElement (settingsXml.release());
    }

    if (! isTreeEmpty (dataTree))
        if (auto dataXml = dataTree.createXml())
            xml->addChildElement (dataXml.release());

    return xml;
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = createStateXml (true);
    xml->setAttribute (lockedParamsAttribute, getLockedParams().joinIntoString (";"));

    if (const auto presetFile = presetsManager.getCurrentPresetFile(); presetFile.getFullPathName().isNotEmpty())
    {
        auto* lastPreset = xml->createNewChildElement (lastPresetName);
        PresetLocation (presetsManager, presetFile).writeToXml (*lastPreset);
        lastPreset->setAttribute (dirtyAttribute, presetsManager.isDirty() ? "1" : "0");
    }

    copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = parseStateChunk (data, sizeInBytes);

    // Not ours: not even the preset or the lock list may change.
    if (xml == nullptr || ! xml->hasTagName (getStateTagName()))
        return;

    applyCurrentPreset (*xml);
    loadStateXml (*xml, true);

    if (const auto* lastPreset = xml->getChildByName (lastPresetName); lastPreset != nullptr && lastPreset->hasAttribute (dirtyAttribute))
        presetsManager.setDirty (lastPreset->getBoolAttribute (dirtyAttribute));

    // Replaced last, so that the loads above kept what was locked before.
    setLockedParams (juce::StringArray::fromTokens (xml->getStringAttribute (lockedParamsAttribute), ";", ""));

    // The current preset was replaced without a load that would have told
    // anyone; an open presets bar must show the restored name.
    if (xml->getChildByName (lastPresetName) != nullptr)
        presetsManager.notifyPresetRestored();
}

void PluginProcessor::applyCurrentPreset (const juce::XmlElement& stateXml)
{
    PresetLocation location (presetsManager, {});

    if (const auto* lastPreset = stateXml.getChildByName (lastPresetName))
    {
        // A location that names no folder, or leads outside its folder, leaves
        // no current preset: "Save" must only ever write inside the preset folders.
        location.readFromXml (*lastPreset);
        presetsManager.setCurrentPresetFile (location.getPresetFile());
    }
    else if (const auto storedPath = stateXml.getStringAttribute (lastPresetAttribute); storedPath.isNotEmpty())
    {
        if (const auto file = location.resolveLegacyPath (storedPath); file != juce::File())
            presetsManager.loadPreset (file);
    }
}

bool PluginProcessor::loadStateXml (const juce::XmlElement& xml, bool withEditorState)
{
    if (! xml.hasTagName (getStateTagName()))
        return false;

    if (withEditorState)
        setSavedEditorSize (xml.getIntAttribute (editorWidthAttribute, -1),
                            xml.getIntAttribute (editorHeightAttribute, -1));

    if (const auto* parameters = xml.getChildByName (apvts.state.getType()))
        applyParameters (*parameters);

    if (const auto* data = xml.getChildByName (SettingsIds::dataTree))
    {
        const auto loaded = juce::ValueTree::fromXml (*data);
        prepareLoadedDataTree (loaded);
        copyValueTreeState (loaded, dataTree, nullptr);
    }

    if (withEditorState)
    {
        if (const auto* settingsXml = xml.getChildByName (SettingsIds::settingsTree))
        {
            const auto loaded = juce::ValueTree::fromXml (*settingsXml);
            prepareLoadedSettingsTree (loaded);
            copyValueTreeState (loaded, settingsTree, nullptr);
        }
    }

    stateLoaded.exchange (true);
    return true;
}

void PluginProcessor::applyParameters (const juce::XmlElement& parametersXml)
{
    std::vector<std::pair<juce::RangedAudioParameter*, float>> lockedValues;

    for (const auto& id : getLockedParams())
        if (auto* parameter = apvts.getParameter (id))
            lockedValues.emplace_back (parameter, apvts.getRawParameterValue (id)->load());

    auto loaded = juce::ValueTree::fromXml (parametersXml);
    replaceNonFiniteValues (loaded, apvts);

    treeRecorder.replaceStateWithoutUndo (loaded, [&lockedValues]
    {
        // Hosts record the locked parameters as touched back to their old values.
        for (const auto& [parameter, value] : lockedValues)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            parameter->endChangeGesture();
        }
    });
}

} // namespace ov::pluginCore

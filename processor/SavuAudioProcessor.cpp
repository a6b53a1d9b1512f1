#include "processor/SavuAudioProcessor.h"

#include "pluginCore/PluginFactory.h"
#include "processor/ProductFolders.h"

#include <limits>

SavuAudioProcessor::SavuAudioProcessor()
    : SavuAudioProcessor (createPresetFolders())
{
}

// The folders exist before the parameters are built: the order of function
// arguments is unspecified, so the delegation fixes it.
SavuAudioProcessor::SavuAudioProcessor (const ov::pluginCore::PresetFolders& folders)
    : ov::pluginCore::PluginProcessor (createParameterLayout(), folders)
{
    // Savu's texts are English whatever the system's language.
    localisedStrings.setLanguage ("en");
}

SavuAudioProcessor::~SavuAudioProcessor() = default;

bool SavuAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono());
}

double SavuAudioProcessor::getTailLengthSeconds() const
{
    return std::numeric_limits<double>::infinity();
}

void SavuAudioProcessor::reset()
{
}

juce::String SavuAudioProcessor::getReleaseNotesUrl()
{
    return "https://www.olvane.example/releaseNotes/savu";
}

juce::String SavuAudioProcessor::getProductPageUrl()
{
    return "https://www.olvane.example/product/savu";
}

void SavuAudioProcessor::prepareProcessing (double, int)
{
}

int SavuAudioProcessor::getMaxLatencySamples (const juce::dsp::ProcessSpec&)
{
    return 0;
}

void SavuAudioProcessor::processAudioBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

juce::String SavuAudioProcessor::getVersionInfoText()
{
    return "v" + getVersionString (false) + " - " + getWrapperTypeDescription (wrapperType)
         + (isBetaVersion() ? " Beta" : "");
}

ov::pluginCore::PluginEditor* SavuAudioProcessor::createPluginEditor()
{
    return nullptr;
}

ov::pluginCore::PluginProcessor* ov::pluginCore::createProductProcessor()
{
    return new SavuAudioProcessor();
}

#pragma once

#include "pluginCore/localisation/LocalisedStringsManager.h"
#include "pluginCore/plugin/BypassCrossfader.h"
#include "pluginCore/plugin/ParameterTreeRecorder.h"
#include "pluginCore/storage/PluginSettings.h"
#include "pluginCore/presets/PresetFolders.h"
#include "pluginCore/presets/PresetsManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ov::pluginCore
{

class PluginEditor;

/** The base of a product's audio processor. It does every host-facing job
    that is the same for all products: preparation, the audio callback with
    denormals flushed and a reset after each state or preset load, a host
    bypass delayed by the reported latency that fades in and out without a
    click (BypassCrossfader), state saving and restoring,
    locked parameters, presets, and editor creation. The product fills the
    pure hooks and owns its DSP.

    Threads: construction, editor creation and the lock list's editing run on
    the message thread; prepareToPlay on the host's preparation thread, never
    during the audio callback; processBlock and processBlockBypassed on the
    audio thread, where nothing here locks or allocates; state save and
    restore on whichever thread the host chooses (usually the message thread).
    A finished load reaches the audio thread only through an atomic flag.
*/
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener
{
public:
    using TreeInitialiser = std::function<void (juce::ValueTree&)>;

    /** Builds stereo "Input" and "Output" buses, the parameter tree "PARAMS"
        from the layout (recording into getUndoManager()), the empty "Data"
        and "Settings" trees, the localisation (system language), this
        processor's share of the settings, and the presets manager (which
        creates missing preset folders). Then runs the initialisers, each
        only when set, on the data and the settings tree. */
    PluginProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                     const PresetFolders& folders,
                     TreeInitialiser initialiseData = {},
                     TreeInitialiser initialiseSettings = {});

    /** Stops listening to the parameters. Every editor must be gone already. */
    ~PluginProcessor() override;

    //==============================================================================
    // juce::AudioProcessor

    /** The plug-in's name as configured for the build. */
    const juce::String getName() const override;

    /** Stores the rate, prepares the product, and sizes the bypass delay to
        the product's maximum latency (the delay line only ever grows).

        The product is prepared for at most ProcessingLimits::largestBlockSize
        samples (it runs longer blocks in slices), and only at a usable rate
        (ProcessingLimits::isUsableSampleRate): any other prepares again at
        the last usable rate, or before any leaves everything unprepared. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;

    /** Flushes denormals to zero, feeds the bypass delay, resets the product
        once if a state or preset was loaded since the last block (or if a
        bypass had silenced it), then runs processAudioBlock. For 10 ms after
        a bypass ends, the output fades in from the delayed input. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** The host's bypass: passes every prepared channel through a delay of
        getLatencySamples() samples (clamped to the delay line's capacity), so
        the bypassed signal stays in time with the processed one. An output
        channel without an input (the right one behind a mono input) carries
        channel 0's input, delayed the same, never what the host left in it.
        For 10 ms after the bypass starts the product still runs and its
        output fades out; after that the product is not called until the
        bypass ends. Channels beyond those prepared are cleared. Before the
        first preparation the input passes unchanged, channel 0's into the
        output-only channels. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    /** Clears the product's DSP state. The base calls it on the audio thread
        before the first block after a state or preset load. */
    void reset() override = 0;

    /** The product's editor, initialised (size limits, restored size). Message thread. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    /** Presets are not exposed as host programs: one nameless program. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    /** The host state: the state document with editor state, the lock list
        and the current preset, in JUCE's XML chunk format. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Restores a host state. A chunk that is not one of ours (too short,
        another magic number, no XML, another product's root, nesting too
        deep) changes nothing at all. Otherwise: the current preset (a stored
        location inside the preset folders, else none; an older full path is
        loaded only when it lies inside a preset folder), then the chunk's
        own values, which win over the preset's, then the dirty flag and
        finally the chunk's lock list. The values of the parameters locked
        before the call survive it. A restored current preset reaches the
        presets manager's listeners as presetLoaded, on the message thread. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // juce::AudioProcessorValueTreeState::Listener

    /** Marks the current preset as modified. Runs on whatever thread changed
        the parameter, the audio thread included: lock-free. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    // The product's hooks

    /** Listens to every parameter with an ID, so that any change marks the
        current preset as modified. Registering twice has no effect. The
        factory calls it once, after the product's constructor has finished. */
    virtual void registerParameterListeners();

    /** The address below which the update checker asks for new versions. */
    virtual juce::String getReleaseNotesUrl() = 0;

    /** The product's web page, offered with the change log. */
    virtual juce::String getProductPageUrl() = 0;

    /** Prepares the product's DSP for a usable rate and at most
        ProcessingLimits::largestBlockSize samples a block (0 when the host
        announced none). Preparation thread; may allocate. */
    virtual void prepareProcessing (double sampleRate, int maximumExpectedSamplesPerBlock) = 0;

    /** The largest latency, in samples (0 or more), that the product may
        report for this configuration; the bypass delay is sized to it. */
    virtual int getMaxLatencySamples (const juce::dsp::ProcessSpec& spec) = 0;

    /** The product's audio callback. Audio thread; denormals are already
        flushed. Must not allocate or lock. While a host bypass fades out, the
        product gets no MIDI events, and the last call may get only the first
        samples of the host's block; the product is then not called, and is
        reset before the first block after the bypass. */
    virtual void processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;

    virtual int getCopyrightYear() = 0;

    /** By default: the name, " - ", the format ("VST3", "VST", "AAX" ...),
        " Beta" for a beta, " \n\n", the translation of "version", a space,
        getVersionString (false), two spaces and the build date in
        parentheses, e.g. "Savu - VST3 \n\nversion 1.0.6  (Aug  5 2025)". */
    virtual juce::String getVersionInfoText();

    /** Empty by default. */
    virtual juce::String getAdditionalInfoText();

    /** The build's version; for a beta " beta" and, when the beta number is
        above 0, a space and that number ("1.0.6 beta 3"). withoutWhitespace
        removes spaces, tabs and line breaks ("1.0.6beta3"). */
    virtual juce::String getVersionString (bool withoutWhitespace);

    virtual bool isBetaVersion() { return false; }
    virtual int getBetaNumber() { return 0; }

    /** A new editor for this processor, owned by the caller; null when the
        product has none. Message thread. */
    virtual PluginEditor* createPluginEditor() = 0;

    /** The state document: root getStateTagName() with "version", then
        (with editor state) "pluginEditorWidth" and "pluginEditorHeight" when
        at least 1; children "PARAMS", then (with editor state) "Settings",
        then "Data" when the data tree is not empty. Without editor state this
        is exactly what a preset file holds. */
    virtual std::unique_ptr<juce::XmlElement> createStateXml (bool withEditorState);

    /** Applies a state document. A document whose root is not
        getStateTagName() is ignored (returns false). Otherwise: the editor
        size (with editor state), the parameters from "PARAMS" (locked ones
        keep their values and are set back inside one host gesture each;
        values that are not finite numbers are skipped), "Data" and (with
        editor state) "Settings" merged into the live trees, and the reset
        flag is raised; returns true. */
    virtual bool loadStateXml (const juce::XmlElement& xml, bool withEditorState);

    /** Lets the product adjust a loaded "Data" tree before it is merged. */
    virtual void prepareLoadedDataTree (juce::ValueTree loadedTree);

    /** Lets the product adjust a loaded "Settings" tree before it is merged. */
    virtual void prepareLoadedSettingsTree (juce::ValueTree loadedTree);

    /** An element getStateTagName() with "company" and "version". */
    virtual std::unique_ptr<juce::XmlElement> createPluginInfoXml();

    //==============================================================================

    /** The editor width to restore, in pixels: the one from the host state
        when above 0, else the settings' last width when above 0, else 1050.
        Message thread. */
    int getSavedEditorWidth() const;

    /** The same for the height; 900 by default. */
    int getSavedEditorHeight() const;

    /** Remembers the editor's size for the host state; -1 means none. Any thread. */
    void setSavedEditorSize (int width, int height) noexcept;

    /** getName() without spaces, underscores, hyphens and colons; names the
        root element of the state and preset documents. */
    juce::String getStateTagName() const;

    /** The maker's name as configured for the build. */
    juce::String getCompanyName() const;

    //==============================================================================
    // Locked parameters: their values survive state and preset loads. The
    // list is guarded by a lock of its own; never use it on the audio thread.

    /** A copy of the locked parameter IDs, in the order they were locked. */
    juce::StringArray getLockedParams() const;

    /** Replaces the whole list; empty entries are dropped. */
    void setLockedParams (const juce::StringArray& ids);

    /** Adds (once) or removes one ID. */
    void setParameterLocked (const juce::String& parameterID, bool shouldBeLocked);

    bool isParameterLocked (const juce::String& parameterID) const;

    /** The rate of the last preparation; 0 before the first. Any thread. */
    double getCurrentSampleRate() const noexcept { return currentSampleRate.load(); }

    PresetsManager& getPresetsManager() noexcept { return presetsManager; }

    /** Records the user's gestures in the editor, one undo step each (host
        automation and loads are none); the editor's undo and redo act on it.
        Message thread. */
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

    /** Keeps the parameter tree's values and undo steps. Message thread. */
    ParameterTreeRecorder& getTreeRecorder() noexcept { return treeRecorder; }

private:
    // Declared ahead of the parameter tree, which records into it.
    juce::UndoManager undoManager;

public:
    /** The parameters. Message thread for the tree; parameter values on any
        thread. Only the editor's gestures become undo steps (see
        ParameterTreeRecorder): never call its copyState or replaceState. */
    juce::AudioProcessorValueTreeState apvts;

private:
    // Built right after the tree, whose own copying it takes over.
    ParameterTreeRecorder treeRecorder;

public:

    /** Free-form trees the product may fill; saved with the state. Message thread. */
    juce::ValueTree dataTree;
    juce::ValueTree settingsTree;

protected:
    LocalisedStringsManager localisedStrings;

private:
    void applyParameters (const juce::XmlElement& parametersXml);
    void applyCurrentPreset (const juce::XmlElement& stateXml);
    void processHostBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool hostBypassed);

    std::atomic<double> currentSampleRate { 0.0 };
    juce::SharedResourcePointer<PluginSettings> settings;
    PresetsManager presetsManager;
    std::atomic<int> editorWidth { -1 };
    std::atomic<int> editorHeight { -1 };

    mutable juce::CriticalSection lockedParamsLock;
    juce::StringArray lockedParams;

    std::atomic<bool> stateLoaded { false };
    BypassCrossfader bypassCrossfader;
    juce::MidiBuffer noMidiWhileBypassed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

} // namespace ov::pluginCore

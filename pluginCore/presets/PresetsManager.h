#pragma once

#include "pluginCore/presets/PresetFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace ov::pluginCore
{

class PluginProcessor;

/** The presets of one processor: which preset file is current, whether the
    processor's sound still equals it (the dirty flag), loading a preset file
    into the processor, writing the processor's state into one, and the
    save-as dialog.

    A preset file is the processor's state document without editor state
    (PluginProcessor::createStateXml (false)), written as XML text with a
    declaration line, lines wrapped at 60 characters and "\r\n" line ends.

    Threading: loading, saving and the dialog run on the message thread. The
    current preset file is also read and replaced by the host's state save and
    restore on the host's thread, under a short lock of its own. The dirty
    flag is atomic and is set from whatever thread changes a parameter, the
    audio thread included. Listeners are added, removed and called on the
    message thread only: a change made there reaches them at once, a change
    made on another thread at the next poll of a message-thread timer that
    runs while there are listeners, so an editor that removes itself on the
    message thread is never called once it is gone. The timer, not JUCE's
    asynchronous updater, carries those changes: posting a message takes the
    message queue's lock on Linux, which the audio thread must not wait for.
*/
class PresetsManager : private juce::Timer
{
public:
    /** Follows preset loads and the dirty flag, on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A preset file was loaded into the processor, or a host restore
            made it the current preset. Message thread. */
        virtual void presetLoaded (PresetsManager& manager, const juce::File& presetFile) = 0;

        /** The dirty flag changed to isDirty. Message thread. */
        virtual void dirtyStateChanged (PresetsManager& manager, bool isDirty) = 0;
    };

    /** Largest preset file that is read; a larger one counts as unreadable. */
    static constexpr std::size_t maxPresetFileBytes = 4 * 1024 * 1024;

    /** Keeps a copy of the folders and creates the three preset folders when
        they are missing (failures are ignored: a folder that cannot be made
        simply holds no presets). The processor must outlive the manager. */
    PresetsManager (PluginProcessor& owner, PresetFolders presetFolders);
    ~PresetsManager() override;

    /** How often the message thread looks for changes made on other threads
        while there are listeners: such a change reaches them within this time. */
    static constexpr int pollIntervalMs = 30;

    /** The product's folders and extension. */
    const PresetFolders& getFolders() const noexcept { return folders; }

    /** The current preset; an empty File when there is none. Any thread. */
    juce::File getCurrentPresetFile() const;

    /** Makes a file the current preset without loading it and without telling
        the listeners (the host's state restore does this). Any thread. */
    void setCurrentPresetFile (const juce::File& file);

    /** True while the processor's sound differs from the current preset. Any thread. */
    bool isDirty() const noexcept { return dirty.load(); }

    /** Stores the flag; when listeners last heard another value, every
        listener's dirtyStateChanged is called with it, the last added first:
        at once on the message thread, else at the next poll (the value they
        then hear is the flag's value at that moment). Any thread; off the
        message thread it only stores the atomic flag: no lock, no allocation. */
    void setDirty (bool isDirty);

    /** Tells the listeners, with presetLoaded, that the host's state restore
        made getCurrentPresetFile() the current preset: at once on the
        message thread, else at the next poll. Any thread. */
    void notifyPresetRestored();

    /** Loads a preset file into the processor (keeping the locked parameters'
        values), makes it the current preset, clears the dirty flag and tells
        the listeners. A file that is missing, unreadable, larger than
        maxPresetFileBytes, not XML, or the document of another product
        changes nothing at all and returns false. Message thread. */
    bool loadPreset (const juce::File& file);

    /** Writes the processor's state into the file (through a temporary file
        beside it, so a failed write leaves the old file whole). On success the
        file becomes the current preset and either is loaded back
        (reloadAfterSaving: listeners get presetLoaded, and the processor is
        reset before its next block) or just clears the dirty flag. On
        failure it returns false and changes nothing: the current preset, the
        dirty flag and the processor's sound stay as they were. Message thread. */
    bool savePreset (const juce::File& file, bool reloadAfterSaving);

    /** What the save-as dialog is opened with. */
    struct SaveDialogRequest
    {
        juce::String title;
        juce::File startFolder;
        juce::String pattern;
        int flags = 0;   ///< juce::FileBrowserComponent flags
    };

    /** Shows a save dialog and later calls back, on the message thread, with
        the chosen file as the dialog returns it (an empty File when it was
        cancelled). */
    using SaveDialogFunction = std::function<void (const SaveDialogRequest&, std::function<void (const juce::File&)>)>;

    /** Replaces the system's save dialog, for tests; an empty function puts
        it back. Message thread. */
    void setSaveDialog (SaveDialogFunction dialog) { saveDialog = std::move (dialog); }

    /** Opens the asynchronous "save..." dialog, which starts in the folder of
        the last save below the user's presets folder (or in that folder), and
        hands its answer to saveDialogClosed. Message thread. */
    void savePresetAs (bool reloadAfterSaving);

    /** The save dialog's answer, as the dialog returns it. A name without the
        preset extension gets it appended, since JUCE's dialogs on Linux
        return the name as typed: "Warm.Tail" is saved as "Warm.Tail" plus the
        extension. The dialog warned only about the name it returned, so when
        the name with the extension is an existing file, the user is asked
        (asynchronously) before it is replaced, and nothing is saved unless
        the answer is yes. An empty File does nothing. Message thread. */
    void saveDialogClosed (const juce::File& chosenFile, bool reloadAfterSaving);

    /** The file with the preset extension appended, unless it already ends
        with it (in upper or lower case alike, as isPresetFile accepts). */
    juce::File withPresetExtension (const juce::File& file) const;

    /** Saves into the file the user settled on; an empty File does
        nothing. When the save succeeds and the file lies below the user's
        presets folder, its folder is where the next dialog starts. Returns
        what savePreset returned (false for an empty File). Message thread. */
    bool saveChosenFile (const juce::File& chosenFile, bool reloadAfterSaving);

    /** Where the next save-as dialog starts: the last save folder when it
        still is a folder, else the user's presets folder. */
    juce::File getSaveAsStartFolder() const;

    /** Overwrites the current preset file, without reloading it, when it
        names an existing file that is not a folder; otherwise writes nothing
        and returns false. Message thread. */
    bool saveCurrentPreset();

    /** True for an existing, non-hidden file (not a folder) with the preset extension. */
    bool isPresetFile (const juce::File& file) const;

    /** True when the folder holds a preset file at any depth, also through shortcuts. */
    bool folderContainsPresets (const juce::File& folder) const;

    /** Adds a listener once; the first one starts the polling. A new first
        listener is told only of changes made after it was added. Message thread. */
    void addListener (Listener* listener);

    /** Removing the last listener stops the polling. Message thread. */
    void removeListener (Listener* listener);

    /** How many listeners are registered: an editor that is gone leaves none. */
    int getNumListeners() const noexcept { return listeners.size(); }

private:
    void notifyPresetLoaded();
    void tellListenersOfDirtyFlag();
    void timerCallback() override;
    void askBeforeOverwriting (const juce::File& file, bool reloadAfterSaving);

    std::unique_ptr<juce::FileChooser> fileChooser;
    SaveDialogFunction saveDialog;
    juce::ListenerList<Listener> listeners;
    PluginProcessor& processor;
    const PresetFolders folders;

    mutable std::mutex currentPresetLock;
    juce::File currentPresetFile;

    std::atomic<bool> dirty { false };
    juce::File lastSaveFolder;

    bool dirtyFlagListenersHeard = false;   // message thread only
    std::atomic<bool> presetLoadedPending { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetsManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsManager)
};

} // namespace ov::pluginCore

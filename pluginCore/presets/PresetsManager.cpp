#include "pluginCore/presets/PresetsManager.h"

#include "pluginCore/storage/FileUtilities.h"
#include "pluginCore/plugin/PluginProcessor.h"
#include "pluginCore/storage/UntrustedXml.h"
#include "pluginCore/threading/MessageThread.h"

namespace ov::pluginCore
{

PresetsManager::PresetsManager (PluginProcessor& owner, PresetFolders presetFolders)
    : processor (owner),
      folders (std::move (presetFolders)),
      lastSaveFolder (folders.userFolder)
{
    for (const auto& folder : { folders.factoryFolder, folders.userFolder, folders.designerFolder })
        if (folder != juce::File())
            folder.createDirectory();
}

PresetsManager::~PresetsManager()
{
    stopTimer();
}

juce::File PresetsManager::getCurrentPresetFile() const
{
    const std::lock_guard<std::mutex> lock (currentPresetLock);
    return currentPresetFile;
}

void PresetsManager::setCurrentPresetFile (const juce::File& file)
{
    const std::lock_guard<std::mutex> lock (currentPresetLock);
    currentPresetFile = file;
}

// GCC 12 mistakes ListenerList's iterator, which unlinks itself before it
// goes out of scope, for a dangling pointer once call() is inlined.
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

void PresetsManager::setDirty (bool isDirty)
{
    if (dirty.exchange (isDirty) == isDirty)
        return;

    // Elsewhere the timer picks the change up.
    if (isMessageThread())
        tellListenersOfDirtyFlag();
}

void PresetsManager::tellListenersOfDirtyFlag()
{
    // A flag that went back before the message thread got here changed
    // nothing that the listeners knew of.
    const auto isDirty = dirty.load();

    if (isDirty == dirtyFlagListenersHeard)
        return;

    dirtyFlagListenersHeard = isDirty;
    listeners.call ([this, isDirty] (Listener& l) { l.dirtyStateChanged (*this, isDirty); });
}

void PresetsManager::notifyPresetLoaded()
{
    if (! isMessageThread())
    {
        presetLoadedPending = true;
        return;
    }

    const auto file = getCurrentPresetFile();
    listeners.call ([this, &file] (Listener& l) { l.presetLoaded (*this, file); });
}

void PresetsManager::notifyPresetRestored()
{
    notifyPresetLoaded();
}

void PresetsManager::timerCallback()
{
    tellListenersOfDirtyFlag();

    if (presetLoadedPending.exchange (false))
        notifyPresetLoaded();
}

#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic pop
#endif

bool PresetsManager::loadPreset (const juce::File& file)
{
    const auto text = readTextFileWithLimit (file, maxPresetFileBytes);

    if (! text.has_value())
        return false;

    const auto xml = parseUntrustedXml (*text);

    // Another product's file must not become the current preset either:
    // "Save" would then overwrite it with a document of ours.
    if (xml == nullptr || ! xml->hasTagName (processor.getStateTagName()))
        return false;

    setCurrentPresetFile (file);
    processor.loadStateXml (*xml, false);
    setDirty (false);
    notifyPresetLoaded();
    return true;
}

bool PresetsManager::savePreset (const juce::File& file, bool reloadAfterSaving)
{
    const auto xml = processor.createStateXml (false);

    if (xml == nullptr || file == juce::File() || ! xml->writeTo (file))
        return false;

    setCurrentPresetFile (file);

    // The file holds the current sound, so a reload that fails to read it
    // back still leaves a preset that matches.
    if (! (reloadAfterSaving && loadPreset (file)))
        setDirty (false);

    return true;
}

juce::File PresetsManager::getSaveAsStartFolder() const
{
    return lastSaveFolder.isDirectory() ? lastSaveFolder : folders.userFolder;
}

void PresetsManager::savePresetAs (bool reloadAfterSaving)
{
    constexpr int flags = juce::FileBrowserComponent::saveMode
                        | juce::FileBrowserComponent::canSelectFiles
                        | juce::FileBrowserComponent::warnAboutOverwriting;

    // Replacing the chooser deletes the previous one, which cancels its
    // callback; the chooser dies with this manager, so the callback never
    // outlives it.
    const SaveDialogRequest request { "save...", getSaveAsStartFolder(), "*" + folders.presetExtension, flags };

    if (saveDialog)
    {
        juce::WeakReference<PresetsManager> self (this);

        saveDialog (request, [self, reloadAfterSaving] (const juce::File& chosenFile)
        {
            if (self != nullptr)
                self->saveDialogClosed (chosenFile, reloadAfterSaving);
        });

        return;
    }

    fileChooser = std::make_unique<juce::FileChooser> (request.title, request.startFolder, request.pattern, true);

    fileChooser->launchAsync (request.flags, [this, reloadAfterSaving] (const juce::FileChooser& chooser)
    {
        const auto results = chooser.getResults();

        if (! results.isEmpty())
            saveDialogClosed (results.getReference (0), reloadAfterSaving);
    });
}

juce::File PresetsManager::withPresetExtension (const juce::File& file) const
{
    if (file == juce::File() || file.hasFileExtension (folders.presetExtension))
        return file;

    // Appended, not swapped in: in "Warm.Tail" the dot is part of the name.
    return file.getSiblingFile (file.getFileName() + folders.presetExtension);
}

void PresetsManager::saveDialogClosed (const juce::File& chosenFile, bool reloadAfterSaving)
{
    const auto file = withPresetExtension (chosenFile);

    // With the name it returned, the dialog has asked already.
    if (file == chosenFile || ! file.existsAsFile())
        saveChosenFile (file, reloadAfterSaving);
    else
        askBeforeOverwriting (file, reloadAfterSaving);
}

void PresetsManager::askBeforeOverwriting (const juce::File& file, bool reloadAfterSaving)
{
    // The words of JUCE's own save dialog, which asks the same question.
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle (TRANS ("File already exists"))
                             .withMessage (TRANS ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName())
                                           + "\n\n" + TRANS ("Are you sure you want to overwrite it?"))
                             .withButton (TRANS ("Overwrite"))
                             .withButton (TRANS ("Cancel"));

    // The box can outlive the manager (the plug-in unloaded while it is open).
    juce::WeakReference<PresetsManager> self (this);

    juce::AlertWindow::showAsync (options, [self, file, reloadAfterSaving] (int result)
    {
        if (result == 1 && self != nullptr)
            self->saveChosenFile (file, reloadAfterSaving);
    });
}

bool PresetsManager::saveChosenFile (const juce::File& chosenFile, bool reloadAfterSaving)
{
    if (chosenFile == juce::File() || ! savePreset (chosenFile, reloadAfterSaving))
        return false;

    if (chosenFile.isAChildOf (folders.userFolder))
        lastSaveFolder = chosenFile.getParentDirectory();

    return true;
}

bool PresetsManager::saveCurrentPreset()
{
    const auto file = getCurrentPresetFile();

    if (file == juce::File() || ! file.existsAsFile())
        return false;

    return savePreset (file, false);
}

bool PresetsManager::isPresetFile (const juce::File& file) const
{
    return file != juce::File()
        && file.existsAsFile()
        && ! file.isHidden()
        && file.hasFileExtension (folders.presetExtension);
}

bool PresetsManager::folderContainsPresets (const juce::File& folder) const
{
    return containsFilesFollowingShortcuts (folder, juce::File::findFiles, true, "*" + folders.presetExtension);
}

void PresetsManager::addListener (Listener* listener)
{
    if (listeners.isEmpty())
    {
        // Nobody was listening while the timer was off: what changed before
        // this listener came is not news to it.
        dirtyFlagListenersHeard = dirty.load();
        presetLoadedPending = false;
        startTimer (pollIntervalMs);
    }

    listeners.add (listener);
}

void PresetsManager::removeListener (Listener* listener)
{
    listeners.remove (listener);

    if (listeners.isEmpty())
        stopTimer();
}

} // namespace ov::pluginCore

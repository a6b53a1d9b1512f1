#include "pluginCore/gui/shell/PresetsBar.h"

#include "pluginCore/gui/look/ComponentPropertyKeys.h"
#include "pluginCore/gui/look/DrawableButtonImages.h"
#include "pluginCore/gui/platform/ExternalOpener.h"
#include "pluginCore/storage/FileUtilities.h"
#include "pluginCore/gui/look/FrameworkIcons.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

namespace ov::pluginCore
{

PresetsBar::PresetsBar (PresetsManager& manager)
    : presetsManager (manager)
{
    setOpaque (true);
    presetsButton.setTriggeredOnMouseDown (true);
    presetsButton.getProperties().set (ComponentPropertyKeys::presetsButton, true);

    for (auto* button : { static_cast<juce::Button*> (&previousButton), static_cast<juce::Button*> (&nextButton),
                          static_cast<juce::Button*> (&presetsButton) })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    presetsManager.addListener (this);

    // Previous and next work before the menu was ever opened.
    createPresetsMenu();

    addMouseListener (this, true);
    colourChanged();
    triggerAsyncUpdate();
}

PresetsBar::~PresetsBar()
{
    presetsManager.removeListener (this);
}

//==============================================================================
void PresetsBar::buttonClicked (juce::Button* button)
{
    if (button == &presetsButton)
        showPresetsMenu();
    else if (button == &previousButton)
        loadNeighbouringPreset (-1);
    else if (button == &nextButton)
        loadNeighbouringPreset (1);
}

void PresetsBar::presetLoaded (PresetsManager&, const juce::File&)
{
    triggerAsyncUpdate();
}

void PresetsBar::dirtyStateChanged (PresetsManager&, bool)
{
    triggerAsyncUpdate();
}

void PresetsBar::handleAsyncUpdate()
{
    updatePresetButtonText();
}

void PresetsBar::updatePresetButtonText()
{
    const auto file = presetsManager.getCurrentPresetFile();

    // A host restore can leave no current preset: the old name would lie.
    if (file.getFullPathName().isEmpty())
    {
        presetsButton.setButtonText (noPresetText);
        return;
    }

    presetsButton.setButtonText (file.getFileNameWithoutExtension() + (presetsManager.isDirty() ? "*" : ""));
}

//==============================================================================
bool PresetsBar::canSaveOver (const juce::File& file) const
{
    return file.existsAsFile()
        && file.isAChildOf (presetsManager.getFolders().userFolder)
        && file.hasWriteAccess();
}

void PresetsBar::createPresetsMenu()
{
    presetsMenu.clear();
    menuFilePaths.clear();

    const auto& folders = presetsManager.getFolders();

    presetsMenu.addItem (saveItemId, TRANS ("Save"), canSaveOver (presetsManager.getCurrentPresetFile()));
    presetsMenu.addItem (saveAsItemId, TRANS ("Save as") + "...");
    presetsMenu.addSeparator();

    if (presetsManager.isPresetFile (folders.initPresetFile))
        presetsMenu.addItem (initItemId, TRANS ("Init"));

    presetsMenu.addItem (showPresetsLocationItemId, TRANS ("Show presets location") + "...");

    firstFileItemId = showPresetsLocationItemId + 1;
    auto nextItemId = firstFileItemId;

    const std::pair<juce::File, juce::String> sections[] = {
        { folders.userFolder, TRANS ("User Presets") },
        { folders.factoryFolder, TRANS ("Olvane Presets") },
        { folders.designerFolder, TRANS ("Designer Presets") },
    };

    for (const auto& [folder, title] : sections)
    {
        if (! presetsManager.folderContainsPresets (folder))
            continue;

        presetsMenu.addSectionHeader (title);
        std::set<std::string> foldersBeingListed;
        addFolderToMenu (presetsMenu, folder, nextItemId, menuFilePaths, foldersBeingListed);
    }
}

void PresetsBar::addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, int& nextItemId,
                                  juce::StringArray& filePaths, std::set<std::string>& foldersBeingListed)
{
    // A link back to a folder further up would otherwise be listed inside
    // itself until the path grows too long, once per link and level.
    const auto identity = getFolderIdentity (folder);

    if (! foldersBeingListed.insert (identity).second)
        return;

    auto entries = folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*");

    // Natural order ignoring case: "preset 2" before "Preset 10" (JUCE's
    // file comparator is case-sensitive on Linux).
    std::stable_sort (entries.begin(), entries.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().compareNatural (b.getFullPathName(), false) < 0;
    });

    const auto currentPreset = presetsManager.getCurrentPresetFile();
    const auto& initPreset = presetsManager.getFolders().initPresetFile;

    for (const auto& entry : entries)
    {
        if (entry.isDirectory())
        {
            if (foldersBeingListed.count (getFolderIdentity (entry)) != 0 || ! presetsManager.folderContainsPresets (entry))
                continue;

            juce::PopupMenu subMenu;
            addFolderToMenu (subMenu, entry, nextItemId, filePaths, foldersBeingListed);
            const auto hasItems = subMenu.getNumItems() > 0;
            menu.addSubMenu (entry.getFileName(), std::move (subMenu), hasItems, nullptr, currentPreset.isAChildOf (entry));
        }
        else if (presetsManager.isPresetFile (entry) && entry != initPreset)
        {
            menu.addItem (nextItemId++, entry.getFileNameWithoutExtension(), true,
                          entry.getFullPathName() == currentPreset.getFullPathName());
            filePaths.add (entry.getFullPathName());
        }
    }

    foldersBeingListed.erase (identity);
}

void PresetsBar::showPresetsMenu()
{
    createPresetsMenu();

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&presetsButton)
                             .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>())
                             .withMinimumWidth (presetsButton.getWidth())
                             .withStandardItemHeight (juce::roundToInt ((float) presetsButton.getHeight() * 0.7f));

    presetsMenu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (presetsMenuCallback, this));
}

void PresetsBar::presetsMenuCallback (int result, PresetsBar* bar)
{
    if (result <= 0 || bar == nullptr)
        return;

    auto& manager = bar->presetsManager;

    switch (result)
    {
        case saveItemId:
        {
            // The menu may have been built long before this click: the file
            // can have gone, or the current preset changed since.
            const auto file = manager.getCurrentPresetFile();

            if (bar->canSaveOver (file))
                manager.savePreset (file, false);

            break;
        }

        case saveAsItemId:
            manager.savePresetAs (true);
            break;

        case initItemId:
            manager.loadPreset (manager.getFolders().initPresetFile);
            break;

        case showPresetsLocationItemId:
            ExternalOpener::revealFile (manager.getFolders().userFolder);
            break;

        default:
        {
            // An id outside the list gives an empty path, whose load fails.
            const auto path = bar->menuFilePaths[result - bar->firstFileItemId];

            if (path.isNotEmpty())
                manager.loadPreset (juce::File (path));

            break;
        }
    }
}

void PresetsBar::loadNeighbouringPreset (int step)
{
    // The presets as they are now: one just saved, or added or removed
    // outside the plug-in since the menu was last built, counts too.
    createPresetsMenu();

    const auto count = menuFilePaths.size();

    if (count == 0)
        return;

    const auto current = menuFilePaths.indexOf (presetsManager.getCurrentPresetFile().getFullPathName());

    // A file that does not load (malformed, too large, another product's)
    // would otherwise stop the button in front of it for good: go on in the
    // same direction, once round the list at most. The current preset itself
    // is never tried again, so a list of nothing else that loads leaves the
    // user's unsaved changes alone.
    const auto first = current < 0 ? 0 : current + step;
    const auto attempts = current < 0 ? count : count - 1;

    for (int i = 0; i < attempts; ++i)
    {
        const auto target = ((first + i * step) % count + count) % count;

        if (presetsManager.loadPreset (juce::File (menuFilePaths[target])))
            return;
    }
}

//==============================================================================
void PresetsBar::resized()
{
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
    {
        methods->layoutPresetsBar (*this, presetsButton, previousButton, nextButton);
        return;
    }

    const auto w = getWidth();
    const auto h = getHeight();

    const auto m = juce::jmin (w, h);
    const auto d = h / 6;
    previousButton.setBounds (0, d, m, juce::jmax (0, h - 2 * d));

    const auto m2 = juce::jmin (w - m, h);
    nextButton.setBounds (w - m2, 0, m2, h);

    presetsButton.setBounds (m, 0, w - m - m2, h);
}

void PresetsBar::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colourId));
}

void PresetsBar::colourChanged()
{
    const auto base = findColour (colourId);
    const auto off = base.contrasting (0.3f);
    const auto over = base.contrasting (0.5f);
    const auto on = base.contrasting (0.7f);

    auto chevron = FrameworkIcons::chevron();
    setDrawableButtonImages (nextButton, chevron, off, chevron, on, over, over);

    chevron.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));
    setDrawableButtonImages (previousButton, chevron, off, chevron, on, over, over);
}

} // namespace ov::pluginCore

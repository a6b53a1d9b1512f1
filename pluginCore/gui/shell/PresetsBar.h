#pragma once

#include "pluginCore/presets/PresetsManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <string>

namespace ov::pluginCore
{

/** The preset selector of the editor's header: a wide text button showing
    the current preset's name (with "*" while it has unsaved changes) between
    a previous and a next button.

    The text button opens a menu, rebuilt at every opening: "Save", "Save
    as...", "Init", "Show presets location..." and the presets of the user,
    factory and designer folders, their sub-folders as sub-menus, each list
    in natural order ignoring case. Previous and next step through the
    presets of the menu as the folders hold them at the click (the menu is
    built again first), wrapping at both ends and passing over files that do
    not load.

    All preset work is the presets manager's; the bar listens to it for its
    whole life and rebuilds its text on the message thread.

    Message thread only. The presets manager must outlive the bar.
*/
class PresetsBar : public juce::Component,
                   public juce::Button::Listener,
                   public PresetsManager::Listener,
                   public juce::AsyncUpdater
{
public:
    enum ColourIds
    {
        colourId = 0x00C19910   ///< the bar's fill, and the base of its button colours
    };

    /** A look-and-feel that implements this lays the bar out itself. */
    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;

        virtual void layoutPresetsBar (PresetsBar& bar, juce::Button& presetsButton,
                                       juce::Button& previousButton, juce::Button& nextButton) = 0;
    };

    /** Menu item ids; file items follow from firstFileItemId on. */
    enum MenuItemIds
    {
        saveItemId = 1,
        saveAsItemId = 2,
        initItemId = 3,
        showPresetsLocationItemId = 4
    };

    /** The button's text while there is no current preset (not translated). */
    static constexpr const char* noPresetText = "Presets...";

    explicit PresetsBar (PresetsManager& manager);
    ~PresetsBar() override;

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    /** Both only ask for the text to be rebuilt. */
    void presetLoaded (PresetsManager& manager, const juce::File& presetFile) override;
    void dirtyStateChanged (PresetsManager& manager, bool isDirty) override;

    void handleAsyncUpdate() override;

    /** The current preset's file name without extension, followed by "*"
        while it has unsaved changes; "Presets..." when there is no current
        preset. */
    void updatePresetButtonText();

    /** Rebuilds the menu and the list of preset files behind its items. */
    void createPresetsMenu();

    /** What a choice from the menu does; nothing for a dismissed menu (result
        0) or a bar that is gone. */
    static void presetsMenuCallback (int result, PresetsBar* bar);

    void resized() override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

    /** True when "Save" may overwrite the file: an existing file, not a
        folder, inside the user presets folder at any depth, and writable. */
    bool canSaveOver (const juce::File& file) const;

    juce::TextButton& getPresetsButton() noexcept { return presetsButton; }
    juce::DrawableButton& getPreviousButton() noexcept { return previousButton; }
    juce::DrawableButton& getNextButton() noexcept { return nextButton; }

    /** The menu and the preset files behind its items, as last built. */
    const juce::PopupMenu& getPresetsMenu() const noexcept { return presetsMenu; }
    const juce::StringArray& getMenuFilePaths() const noexcept { return menuFilePaths; }
    int getFirstFileItemId() const noexcept { return firstFileItemId; }

private:
    void addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, int& nextItemId,
                          juce::StringArray& filePaths, std::set<std::string>& foldersBeingListed);
    void showPresetsMenu();
    void loadNeighbouringPreset (int step);

    PresetsManager& presetsManager;
    juce::TextButton presetsButton { noPresetText };
    juce::PopupMenu presetsMenu;
    juce::StringArray menuFilePaths;
    int firstFileItemId = 0;
    juce::DrawableButton previousButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton nextButton { {}, juce::DrawableButton::ImageFitted };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsBar)
};

} // namespace ov::pluginCore

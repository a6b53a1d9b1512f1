#pragma once

#include "pluginCore/gui/look/LookAndFeel.h"
#include "pluginCore/gui/platform/PluginMoveDetector.h"
#include "pluginCore/storage/PluginSettings.h"
#include "pluginCore/gui/look/SharedDefaultLookAndFeel.h"
#include "pluginCore/gui/shell/UpdateChangeLogComponent.h"
#include "pluginCore/update/UpdateChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ov::pluginCore
{

class PluginProcessor;

/** The base of a product's editor window.

    It gives every product editor a window the host may resize, with a corner
    resizer and a constrainer filled from the product's size limits and
    aspect ratio, kept inside the display; a remembered size (in the
    processor, and so in the host state, and in the settings file); the daily
    update check with the change-log overlay; closing of open pop-up menus
    when the editor loses focus, its window moves or another program comes to
    the front; and the host's question which parameter a component controls.

    The processor builds the product's editor through
    PluginProcessor::createPluginEditor and then calls initialiseEditor once,
    after the product's constructor has finished. Message thread only; the
    processor outlives every editor it creates.
*/
class PluginEditor : public juce::AudioProcessorEditor,
                     public UpdateChecker::Listener,
                     public PluginMoveDetector::Listener
{
public:
    /** The product's size limits in pixels. */
    struct SizeLimits
    {
        int minWidth = 0;
        int minHeight = 0;
        int maxWidth = 0;
        int maxHeight = 0;
    };

    /** Hands every size change of the editor to handleEditorResized. */
    class PluginEditorListener : public juce::ComponentListener
    {
    public:
        explicit PluginEditorListener (PluginEditor& editorToNotify) : editor (editorToNotify) {}

        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    private:
        PluginEditor& editor;
    };

    /** The current time in milliseconds since 1970. */
    using Clock = std::function<juce::int64()>;

    /** Reads the update settings, sets up the resizer, the update checker,
        the hidden change-log overlay and the window watcher. The size comes
        later, from initialiseEditor. */
    explicit PluginEditor (PluginProcessor& owner);

    /** Stops the update checker (waiting for its thread) and the window
        watcher, and closes all open pop-up menus. */
    ~PluginEditor() override;

    /** The second construction step, after the product's constructor: starts
        the update check when checks are on and the last one is a day old,
        restores the saved size, applies the product's size limits and aspect
        ratio, and sends a look-and-feel change through the whole editor. From
        then on every size that fits the display is written to the settings. */
    void initialiseEditor();

    /** Reacts to a size change: keeps the overlay over the whole editor,
        shrinks an editor that does not fit the display (keeping the aspect
        ratio; the shrunk size comes back here), and otherwise places the
        resizer and stores the size in the processor and, once initialised,
        in the settings. */
    void handleEditorResized();

    /** Shows the change-log overlay over every other child, which are
        disabled meanwhile, or hides it and gives them back the enabled
        states they had when it was shown. */
    void showChangeLog (bool show);

    //==============================================================================
    // juce::Component and juce::AudioProcessorEditor

    void mouseDown (const juce::MouseEvent& event) override;

    /** Closes all open pop-up menus. */
    void focusLost (FocusChangeType cause) override;

    /** The index of the parameter that the component controls (see
        findControlledParameterID), or -1 when there is none. */
    int getControlParameterIndex (juce::Component& component) override;

    //==============================================================================
    // The product's hooks

    virtual SizeLimits getSizeLimits() = 0;

    /** Width over height; 0 or less leaves the ratio free. */
    virtual double getFixedAspectRatio() = 0;

    /** The side of the square corner resizer: 5 % of the height, rounded. */
    virtual int getResizerSize();

    //==============================================================================
    // UpdateChecker::Listener

    /** Fetches the change log when a newer version is less than a day old or
        no change log was fetched for a week; records the check either way. */
    void updateCheckFinished (UpdateChecker& checker, bool newVersionAvailable, juce::int64 latestReleaseDate) override;

    /** Shows a non-empty change log in the overlay. */
    void changeLogReceived (UpdateChecker& checker, const juce::String& changeLog) override;

    //==============================================================================
    // PluginMoveDetector::Listener

    /** Closes all open pop-up menus. */
    void pluginWindowMoved (PluginMoveDetector& detector) override;

    /** Closes all open pop-up menus when another process came to the front. */
    void applicationFocusChanged (PluginMoveDetector& detector, bool isInBackground) override;

    void evenScaleFactorChanged (PluginMoveDetector& detector, bool isEvenScale) override;

    //==============================================================================

    /** Replaces the clock that the update timing reads (juce::Time::currentTimeMillis). */
    void setClock (Clock newClock);

    bool isInitialised() const noexcept { return initialised; }
    bool areUpdateChecksEnabled() const noexcept { return updateChecksEnabled; }

    UpdateChecker& getUpdateChecker() noexcept { return *updateChecker; }
    UpdateChangeLogComponent& getChangeLogComponent() noexcept { return changeLogComponent; }
    juce::ResizableCornerComponent& getResizer() noexcept { return *resizer; }
    PluginMoveDetector& getMoveDetector() noexcept { return *moveDetector; }

    /** The look-and-feel shared by the editors of this process. */
    LookAndFeel& getSharedLookAndFeel() const noexcept { return sharedLookAndFeel.get(); }

private:
    /** The product's aspect ratio, with anything but a positive finite number as 0 (free). */
    double getUsableAspectRatio();

    juce::int64 now() const;

    SharedDefaultLookAndFeel<LookAndFeel> sharedLookAndFeel;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;
    std::unique_ptr<PluginEditorListener> editorListener;
    juce::SharedResourcePointer<PluginSettings> settings;

protected:
    PluginProcessor& pluginProcessor;

private:
    UpdateChangeLogComponent changeLogComponent;
    std::unique_ptr<PluginMoveDetector> moveDetector;
    juce::ComponentBoundsConstrainer constrainer;
    std::unique_ptr<UpdateChecker> updateChecker;
    bool updateChecksEnabled = true;
    juce::int64 lastVersionCheckTime = 0;
    juce::int64 lastChangeLogShownTime = 0;
    bool initialised = false;

    /** The children's enabled states from before the overlay was shown. */
    std::vector<std::pair<juce::Component::SafePointer<juce::Component>, bool>> enabledBeforeChangeLog;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

} // namespace ov::pluginCore

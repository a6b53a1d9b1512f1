#include "pluginCore/gui/shell/PluginEditor.h"

#include "pluginCore/plugin/ControlledParameter.h"
#include "pluginCore/plugin/PluginProcessor.h"
#include "pluginCore/gui/controls/PluginSliderControl.h"
#include "pluginCore/gui/controls/PluginToggleControl.h"

#include <cmath>
#include <limits>

namespace ov::pluginCore
{

namespace
{
constexpr juce::int64 oneDayMs = 86'400'000;
constexpr juce::int64 oneWeekMs = 7 * oneDayMs;

/** How long the change-log request waits for the version request's thread to end. */
constexpr int threadExitWaitMs = 50;

/** The constrainer lets the user drag the height this close to the display's
    usable height; a taller editor is cut to 100 px below it. */
constexpr int dragHeightMargin = 90;
constexpr int fitHeightMargin = 100;
constexpr int fitWidthMargin = 10;

/** time + duration for a duration of 0 or more, stopping at the largest
    time: stored times and release dates come from files and servers. */
juce::int64 addSaturated (juce::int64 time, juce::int64 duration) noexcept
{
    jassert (duration >= 0);
    constexpr auto latest = std::numeric_limits<juce::int64>::max();
    return time > latest - duration ? latest : time + duration;
}

/** A pixel length from a product with a free aspect ratio, which may be far
    outside the int range for extreme ratios. */
int toPixels (float length) noexcept
{
    return juce::roundToInt (juce::jlimit (0.0f, static_cast<float> (1 << 30), length));
}
} // namespace

void PluginEditor::PluginEditorListener::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        editor.handleEditorResized();
}

PluginEditor::PluginEditor (PluginProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      pluginProcessor (owner),
      clock (&juce::Time::currentTimeMillis)
{
    moveDetector = std::make_unique<PluginMoveDetector> (*this);
    moveDetector->addListener (this);

    lastVersionCheckTime = settings->getLastVersionCheckTime();
    lastChangeLogShownTime = settings->getLastChangeLogTime();
    updateChecksEnabled = settings->isUpdateCheckEnabled();

    // The host may resize; the corner resizer is our own, sized with the editor.
    setConstrainer (&constrainer);
    setResizable (true, false);

    resizer = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*resizer);
    resizer->setAlwaysOnTop (true);

    editorListener = std::make_unique<PluginEditorListener> (*this);
    addComponentListener (editorListener.get());

    updateChecker = std::make_unique<UpdateChecker> (owner.getName(), owner.getVersionString (false));
    updateChecker->addListener (this);

    changeLogComponent.onClose = [this] { showChangeLog (false); };
    changeLogComponent.onDownloadPageOpened = [this] { showChangeLog (false); };
    addChildComponent (changeLogComponent);

    addMouseListener (this, true);
}

PluginEditor::~PluginEditor()
{
    removeComponentListener (editorListener.get());
    updateChecker->removeListener (this);
    juce::PopupMenu::dismissAllActiveMenus();

    // The checker first: its thread may still be delivering to us.
    updateChecker.reset();
    moveDetector.reset();
}

void PluginEditor::initialiseEditor()
{
    updateChecker->setUpdateUrl (juce::URL (pluginProcessor.getReleaseNotesUrl()));

    if (updateChecksEnabled && now() >= addSaturated (lastVersionCheckTime, oneDayMs))
        updateChecker->startVersionCheck();

    changeLogComponent.setDownloadPageUrl (pluginProcessor.getProductPageUrl());

    // These resizes reach the processor but not the settings: initialised is still false.
    setSize (pluginProcessor.getSavedEditorWidth(), pluginProcessor.getSavedEditorHeight());

    const auto limits = getSizeLimits();
    const auto minWidth = juce::jmax (0, limits.minWidth);
    const auto minHeight = juce::jmax (0, limits.minHeight);
    constrainer.setSizeLimits (minWidth, minHeight, juce::jmax (minWidth, limits.maxWidth), juce::jmax (minHeight, limits.maxHeight));
    constrainer.setFixedAspectRatio (getUsableAspectRatio());
    constrainer.checkComponentBounds (this);

    sendLookAndFeelChange();
    initialised = true;
}

void PluginEditor::handleEditorResized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    if (auto* framework = dynamic_cast<LookAndFeel*> (&getLookAndFeel()))
    {
        framework->lastEditorWidth = width;
        framework->lastEditorHeight = height;
    }

    changeLogComponent.setBounds (0, 0, width, height);

    // The display that shows the editor, found from where it is on screen
    // (inside a host window its own position says nothing about that). With
    // no display at all there is nothing to fit into, and the size stays.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
    {
        const auto userWidth = display->userArea.getWidth();
        const auto userHeight = display->userArea.getHeight();
        const auto aspectRatio = getUsableAspectRatio();

        constrainer.setMaximumWidth (juce::jmax (constrainer.getMinimumWidth(), userWidth));
        constrainer.setMaximumHeight (juce::jmax (constrainer.getMinimumHeight(), userHeight - dragHeightMargin));
        constrainer.setFixedAspectRatio (aspectRatio);

        // Each shrink resizes the editor, which comes back here; a size that
        // fits ends the chain (at most three passes).
        const auto ratio = static_cast<float> (aspectRatio);
        const auto hasRatio = ratio > 0.0f;

        if (width > userWidth)
        {
            const auto newWidth = juce::jmax (0, userWidth - fitWidthMargin);
            const auto newHeight = hasRatio ? toPixels (static_cast<float> (newWidth) / ratio)
                                            : (height > userHeight ? juce::jmax (0, userHeight - fitHeightMargin) : height);
            setBounds (getX(), getY(), newWidth, newHeight);
            return;
        }

        if (height > userHeight)
        {
            const auto newHeight = juce::jmax (0, userHeight - fitHeightMargin);
            const auto newWidth = hasRatio ? toPixels (static_cast<float> (newHeight) * ratio) : width;
            setBounds (getX(), getY(), newWidth, newHeight);
            return;
        }
    }

    juce::PopupMenu::dismissAllActiveMenus();

    const auto resizerSize = getResizerSize();
    resizer->setBounds (width - resizerSize, height - resizerSize, resizerSize, resizerSize);

    pluginProcessor.setSavedEditorSize (width, height);

    if (initialised)
        settings->setDefaultEditorSize (width, height);
}

void PluginEditor::showChangeLog (bool show)
{
    if (show)
    {
        // Shown again while visible: what was saved the first time still holds.
        if (! changeLogComponent.isVisible())
        {
            enabledBeforeChangeLog.clear();

            // Inside a disabled editor every child reads as disabled, whatever
            // its own state; those come back enabled.
            for (auto* child : getChildren())
                if (child != &changeLogComponent)
                    enabledBeforeChangeLog.emplace_back (child, ! isEnabled() || child->isEnabled());
        }

        changeLogComponent.toFront (true);
        changeLogComponent.setVisible (true);

        for (auto* child : getChildren())
            child->setEnabled (false);

        changeLogComponent.setEnabled (true);
        return;
    }

    changeLogComponent.setVisible (false);

    for (auto& [child, wasEnabled] : enabledBeforeChangeLog)
        if (child != nullptr)
            child->setEnabled (wasEnabled);

    enabledBeforeChangeLog.clear();
}

void PluginEditor::mouseDown (const juce::MouseEvent&)
{
}

void PluginEditor::focusLost (FocusChangeType)
{
    juce::PopupMenu::dismissAllActiveMenus();
}

int PluginEditor::getControlParameterIndex (juce::Component& component)
{
    const auto parameterID = findControlledParameterID<PluginSliderControl, PluginToggleControl> (component);

    if (parameterID.isEmpty())
        return -1;

    if (auto* parameter = pluginProcessor.apvts.getParameter (parameterID))
        return parameter->getParameterIndex();

    return -1;
}

int PluginEditor::getResizerSize()
{
    return juce::roundToInt (static_cast<float> (getHeight()) * 0.05f);
}

void PluginEditor::updateCheckFinished (UpdateChecker&, bool newVersionAvailable, juce::int64 latestReleaseDate)
{
    const auto time = now();

    const auto releasedWithinADay = time < addSaturated (latestReleaseDate, oneDayMs);
    const auto noChangeLogForAWeek = time > addSaturated (lastChangeLogShownTime, oneWeekMs);

    if (newVersionAvailable && (releasedWithinADay || noChangeLogForAWeek))
    {
        updateChecker->waitForThreadToExit (threadExitWaitMs);

        // Recorded only when the request really went out, so that a refused
        // one is tried again at the next check.
        if (updateChecker->startChangeLogFetch())
        {
            lastChangeLogShownTime = time;
            settings->setLastChangeLogTime (time);
        }
    }

    lastVersionCheckTime = time;
    settings->setLastVersionCheckTime (time);
}

void PluginEditor::changeLogReceived (UpdateChecker&, const juce::String& changeLog)
{
    if (changeLog.isEmpty())
        return;

    changeLogComponent.setChangeLogText (changeLog);
    showChangeLog (true);
}

void PluginEditor::pluginWindowMoved (PluginMoveDetector&)
{
    juce::PopupMenu::dismissAllActiveMenus();
}

void PluginEditor::applicationFocusChanged (PluginMoveDetector&, bool isInBackground)
{
    if (isInBackground)
        juce::PopupMenu::dismissAllActiveMenus();
}

void PluginEditor::evenScaleFactorChanged (PluginMoveDetector&, bool)
{
}

void PluginEditor::setClock (Clock newClock)
{
    clock = newClock != nullptr ? std::move (newClock) : Clock (&juce::Time::currentTimeMillis);
}

juce::int64 PluginEditor::now() const
{
    return clock();
}

double PluginEditor::getUsableAspectRatio()
{
    const auto ratio = getFixedAspectRatio();
    return std::isfinite (ratio) && ratio > 0.0 ? ratio : 0.0;
}

} // namespace ov::pluginCore

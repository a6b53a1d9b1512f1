#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace ov::pluginCore
{

/** Watches an editor's window every 59 ms: whether this process owns the
    window in front, whether the window moved on screen, and whether the
    editor is shown at an even scale (200 %, 400 % ...). Listeners hear of
    changes only; while another process is in front, only the change to the
    background is reported. The first screen position seen is where the
    window is, not a move.

    A plug-in gets no reliable notice of these from its host, which owns the
    window, hence the polling. Message thread.
*/
class PluginMoveDetector : public juce::Timer
{
public:
    /** Told of changes, from the last added listener to the first. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The window's position on screen changed. */
        virtual void pluginWindowMoved (PluginMoveDetector& detector) = 0;

        /** The window in front moved between this process and another one. */
        virtual void applicationFocusChanged (PluginMoveDetector& detector, bool isInBackground) = 0;

        /** The even-scale state changed. */
        virtual void evenScaleFactorChanged (PluginMoveDetector& detector, bool isEvenScale) = 0;
    };

    /** Whether this process owns the window in front. */
    using ForegroundTest = std::function<bool()>;

    /** Watches the editor, which may go away before the detector does. Takes
        the current state once, telling no one, and then looks again every
        59 ms. The foreground test is isForegroundProcess unless another one
        is given. */
    explicit PluginMoveDetector (juce::Component& editor, ForegroundTest foregroundTest = {});
    ~PluginMoveDetector() override;

    /** First tells the listener the current even-scale state, then adds it
        unless it is there already. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    bool isInForeground() const noexcept { return isForeground; }
    bool isAtEvenScale() const noexcept { return isEvenScale; }

    /** One look at the window; the timer calls it every 59 ms. */
    void timerCallback() override;

    static constexpr int intervalMs = 59;

private:
    juce::ListenerList<Listener> listeners;
    juce::Component::SafePointer<juce::Component> watchedEditor;
    juce::Component::SafePointer<juce::Component> topLevelComponent;
    std::optional<juce::Point<float>> lastScreenPosition;   // none until a window was seen in front
    bool isForeground = false;
    bool isEvenScale = false;
    ForegroundTest isProcessInFront;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMoveDetector)
};

} // namespace ov::pluginCore

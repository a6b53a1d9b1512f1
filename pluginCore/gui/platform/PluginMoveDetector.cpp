#include "pluginCore/gui/platform/PluginMoveDetector.h"

#include "pluginCore/gui/GuiUtilities.h"
#include "pluginCore/gui/platform/ForegroundProcess.h"

namespace ov::pluginCore
{

PluginMoveDetector::PluginMoveDetector (juce::Component& editor, ForegroundTest foregroundTest)
    : watchedEditor (&editor),
      isProcessInFront (foregroundTest != nullptr ? std::move (foregroundTest) : ForegroundTest (&isForegroundProcess))
{
    // With nobody listening yet, the first look only takes the current state,
    // so that the first report is a real change.
    timerCallback();
    startTimer (intervalMs);
}

PluginMoveDetector::~PluginMoveDetector()
{
    stopTimer();
}

void PluginMoveDetector::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    listener->evenScaleFactorChanged (*this, isEvenScale);
    listeners.add (listener);
}

void PluginMoveDetector::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

// GCC 12 mistakes ListenerList's iterator, which unlinks itself before it
// goes out of scope, for a dangling pointer once call() is inlined.
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

void PluginMoveDetector::timerCallback()
{
    if (const auto inFront = isProcessInFront(); inFront != isForeground)
    {
        isForeground = inFront;
        listeners.call ([this, inFront] (Listener& l) { l.applicationFocusChanged (*this, ! inFront); });
    }

    if (! isForeground)
        return;

    if (topLevelComponent == nullptr)
        if (auto* editor = watchedEditor.getComponent())
            topLevelComponent = editor->getTopLevelComponent();

    auto* window = topLevelComponent.getComponent();
    auto* peer = window != nullptr ? window->getPeer() : nullptr;

    if (peer == nullptr)
        return;

    // The first position seen is where the window is, not a move: a host
    // embeds the editor in its window only after building it, and may open it
    // while another process is in front. Reported as a move, it would close
    // the menu that the user's first click into the window had just opened.
    if (const auto position = peer->localToGlobal (juce::Point<float>()); position != lastScreenPosition)
    {
        const auto wasSeen = lastScreenPosition.has_value();
        lastScreenPosition = position;

        if (wasSeen)
            listeners.call ([this] (Listener& l) { l.pluginWindowMoved (*this); });
    }

    auto* editor = watchedEditor.getComponent();

    if (editor == nullptr)
        return;

    if (const auto even = isEvenScaleFactor (*editor); even != isEvenScale)
    {
        isEvenScale = even;
        listeners.call ([this, even] (Listener& l) { l.evenScaleFactorChanged (*this, even); });
    }
}

#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic pop
#endif

} // namespace ov::pluginCore
